/*
 * Logs the game in to a hall server that the fixture starts, going through the game's own network
 * client and packet helper. One login is sent directly and two equal ones through the cache, and
 * the replies are gathered in one list. The server's login count then tells how many requests
 * really travelled.
 */
#include "script/Gorse/Network/NetworkClient.h"
#include "script/zemprotobuf/packets/PacketPbHelper.h"
#include "tests/support/app/Journey.h"
#include "zem_mod/TamberlynClient/launcher/HallServer.h"
#include "zem_mod/TamberlynClient/protozems/cs_hall_pb_helper.h"

namespace tovimar::test {
namespace {

class HallJourney : public Journey {
 protected:
  HallJourney() : hall_(*tamberlyn::HallServer::Start()) {}

  std::unique_ptr<tamberlyn::HallServer> hall_;
};

TEST_F(HallJourney, TheGameLogsInToTheHallAndEqualRequestsTravelOnce) {
  App& app = Start();
  app.Activate();
  auto& helper = Use<zemprotobuf::PacketPbHelper>();
  // The connection's id has to reach the helper before any request is sent.
  helper.SetNid(Use<gorse::GameNetworkClient>().Connect("127.0.0.1", std::to_string(hall_->Port()),
                                                        {}, tamberlyn::HallServer::kFile));

  // The callbacks hold this list by reference, so each wait below collects their replies before
  // the test ends.
  std::vector<Value> answers;
  tamberlyn::SendCSLoginHallReq("alice", "key", "pc", [&](const Value& header, const Value& body) {
    answers.push_back(Record{{"seq", header["seq_num"]}, {"token", body["token"]}});
  });
  app.Until([&] { return answers.size() == 1; });
  EXPECT_EQ(answers[0], Value(Record{{"seq", 10000}, {"token", "hall-alice"}}));

  const Value request = Record{
      {"openid", "bob"}, {"openkey", "k"}, {"pf", "pc"}, {"userip", tamberlyn::kPlaceholderUserIp}};
  const auto joined = [&](const Value&, const Value& body) { answers.push_back(body["token"]); };
  helper.CacheSend("CSLoginHallReq", request, joined);
  helper.CacheSend("CSLoginHallReq", request, joined);
  app.Until([&] { return answers.size() == 3; });
  EXPECT_EQ(answers[1], "hall-bob");
  EXPECT_EQ(answers[2], "hall-bob");
  // One login for alice and one for bob, though bob's callback ran twice.
  EXPECT_EQ(hall_->Logins(), 2) << "the two equal requests went as one";
}

}  // namespace
}  // namespace tovimar::test
