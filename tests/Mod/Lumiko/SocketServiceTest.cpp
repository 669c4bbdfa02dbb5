/*
 * Runs the UDP discovery service on loopback and checks what it records about other instances. The
 * fixture finds a base port, puts it into the settings, restarts the runtime and then holds the
 * three ports from the base on, so the service comes up on base + 3, where Answer sends its
 * datagrams. What the held ports receive gathers in heard_, and the service's list is read back
 * from the store.
 */
#include "Mod/Lumiko/service/SocketService.h"
#include "Mod/Lumiko/store/Store.h"
#include "common/lan/LanPresence.h"
#include "engine/net/UdpPort.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::lumiko {
namespace {

constexpr int kDiscoveryFileId = 302;

/// The service listens on loopback from a free base port, whose first three ports other programs
/// hold; the first of those plays another instance on the network.
class SocketServiceTest : public test::RuntimeTest {
 protected:
  void SetUp() override {
    environment_.settings["lan_address"] = "127.0.0.1";
    constexpr int kTries = 20;
    for (int attempt = 0; attempt < kTries && others_.size() < 3; ++attempt) {
      // Lets go of the ports a failed attempt still holds, so the three are bound from one base.
      others_.clear();
      {
        // Port 0 lets the system choose a free port. The probe closes at the end of this block,
        // since the loop below binds the same number again.
        const auto probe = net::UdpPort::Open(0, {}, "127.0.0.1");
        ASSERT_TRUE(probe);
        base_ = (*probe)->Port();
      }
      environment_.settings["lan_port"] = std::to_string(base_);
      Restart();
      for (int i = 0; i < 3; ++i) {
        auto taken = net::UdpPort::Open(
            static_cast<std::uint16_t>(base_ + i),
            [this](const net::Datagram& datagram) { heard_.push_back(datagram.body); },
            "127.0.0.1");
        // A taken port leaves fewer than three held, and the outer loop starts over from a new
        // base.
        if (!taken) break;
        others_.push_back(*std::move(taken));
      }
    }
    ASSERT_EQ(others_.size(), 3u) << "no three free ports in a row";
  }

  void Answer(Record iam) {
    iam.Merge({{"isVudodUroveMsg", true}, {"type", "ONLINE"}, {"result", "IAM"}});
    ASSERT_TRUE(others_[0]->Send("127.0.0.1", static_cast<std::uint16_t>(base_ + 3),
                                 kDiscoveryFileId, iam));
  }

  Value Listed() { return Use<Store>().Get("user/udpServerList"); }

  std::uint16_t base_ = 0;
  std::vector<std::unique_ptr<net::UdpPort>> others_;
  std::vector<Value> heard_;
};

TEST_F(SocketServiceTest, ListsEachOtherInstanceOnceFromWhereItsAnswerCame) {
  auto& service = Use<SocketService>();
  int started = 0;
  const Subscription counting = service.SocketServiceStarted.Connect([&] { ++started; });
  EXPECT_FALSE(service.IsUDPStarted());
  ASSERT_TRUE(service.StartUDPService());
  const std::string uuid = service.GetUuid();
  // A second start is refused: it keeps the uuid and does not raise SocketServiceStarted again.
  EXPECT_FALSE(service.StartUDPService());
  EXPECT_EQ(service.GetUuid(), uuid);
  EXPECT_EQ(started, 1);

  service.SendUDPWhoOnlineMsg();
  ASSERT_TRUE(RunUntil([&] { return !heard_.empty(); }));
  EXPECT_EQ(heard_[0]["result"], Value("WHO"));
  EXPECT_EQ(heard_[0]["isVudodUroveMsg"], Value(true));

  Answer({{"uuid", "other"}, {"worldHost", "10.1.2.3"}, {"worldPort", 8081}});
  Answer({{"uuid", "other"}, {"worldHost", "10.1.2.3"}, {"worldPort", 8081}});
  // This carries the service's own uuid and the next has no worldPort; neither may be listed. Of
  // the five answers that leaves two entries, "other" once and "last".
  Answer({{"uuid", uuid}, {"worldHost", "10.1.2.3"}, {"worldPort", 8082}});
  Answer({{"uuid", "portless"}, {"worldHost", "10.1.2.3"}});
  Answer({{"uuid", "last"}, {"worldHost", "10.1.2.4"}, {"worldPort", 8083}});
  ASSERT_TRUE(RunUntil([&] { return Listed().Items().size() == 2; }));
  EXPECT_EQ(Listed().At(0)["uuid"], Value("other"));
  EXPECT_EQ(Listed().At(0)["ip"], Value("127.0.0.1")) << "the sender, not the announced host";
  EXPECT_EQ(Listed().At(0)["port"], Value(8081));
  EXPECT_EQ(Listed().At(1)["uuid"], Value("last"));

  // A new question drops the answers to the previous one: the store then holds nil, not an empty
  // list.
  service.SendUDPWhoOnlineMsg();
  EXPECT_TRUE(Listed().IsNil());
  EXPECT_FALSE(service.SendUDPMsg(5, "127.0.0.1", base_));
  EXPECT_FALSE(service.SendUDPIamOnlineMsg("127.0.0.1", base_)) << "no world server runs here";
}

}  // namespace
}  // namespace tovimar::lumiko
