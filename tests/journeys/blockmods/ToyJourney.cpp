/*
 * Drives the toy's pages and block building with simulated Bluetooth commands, and serves a lesson
 * archive from a small HTTP server inside the test. The server answers on its own thread, sharing
 * its content with the test under a mutex. The fixture hands the server's URL to the app at start,
 * enters a world and counts finish events. The tests then cover the battery display, building from
 * notifications or typed commands, the lesson download, and dragging the narrow page.
 */
#include <atomic>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Mod/LogitowMonitor/BlueToothSearchPage.h"
#include "Mod/LogitowMonitor/LogitowMonitor.h"
#include "engine/fs/Zip.h"
#include "engine/gui/Screen.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockTypes.h"
#include "host/core/Events.h"
#include "host/entities/EntityManager.h"
#include "host/entities/EntityPlayer.h"
#include "host/native/NativeBridge.h"
#include "host/ui/PageManager.h"
#include "host/view/CameraController.h"
#include "host/world/WorldCommon.h"
#include "tests/support/app/Journey.h"
#include "tests/support/local/LocalPlatform.h"
#include "tests/support/vudod/Shortcuts.h"

namespace tovimar::test {
namespace {

constexpr char kWidePage[] = "PC.BlueToothSearchPage_wide";
constexpr char kNarrowPage[] = "PC.BlueToothSearchPage_narrow";

/// Serves one file on a loopback port of its own, to at most a few requests.
class FileServer {
 public:
  // The zeroed address asks for port 0, so the system picks a free one and getsockname reads it
  // back. The thread starts last, once the socket is listening and all members are initialised.
  FileServer() {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(socket_, reinterpret_cast<sockaddr*>(&address), length);
    listen(socket_, 4);
    getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  // The serving thread holds this object's address, so the object must not be copied.
  FileServer(const FileServer&) = delete;
  FileServer& operator=(const FileServer&) = delete;
  // The order matters: the flag stops the loop from going round again, shutdown wakes an accept
  // that is blocked, and join waits for the thread before the mutex and content it uses are
  // destroyed.
  ~FileServer() {
    stopping_ = true;
    shutdown(socket_, SHUT_RDWR);
    close(socket_);
    thread_.join();
  }

  std::string Url(std::string_view path) const {
    return fmt::format("http://127.0.0.1:{}{}", port_, path);
  }
  // May be called while the server runs; answers sent before the first call have an empty body.
  void SetContent(std::string content) {
    const std::lock_guard lock(mutex_);
    content_ = std::move(content);
  }

 private:
  void Serve() {
    // Bounds the connections served, after which the thread ends by itself.
    constexpr int kMostRequests = 8;
    for (int served = 0; served < kMostRequests && !stopping_; ++served) {
      const int client = accept(socket_, nullptr, nullptr);
      // A failed accept ends the thread; this is how the shutdown in the destructor gets through.
      if (client < 0) return;
      char request[4096];
      // The request is read but not examined, so every path gets the same content.
      [[maybe_unused]] const auto read = recv(client, request, sizeof request, 0);
      std::string body;
      {
        // The lock covers only the copy, so a slow client cannot hold up SetContent.
        const std::lock_guard lock(mutex_);
        body = content_;
      }
      const std::string answer = fmt::format(
          "HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nContent-Length: {}\r\n"
          "Connection: close\r\n\r\n{}",
          body.size(), body);
      // With MSG_NOSIGNAL, a client that has already hung up causes an error return instead of a
      // signal that would end the test process.
      [[maybe_unused]] const auto sent = send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
      close(client);
    }
  }

  int socket_ = -1;
  std::uint16_t port_ = 0;
  std::thread thread_;
  // Written by the destroying thread and read by the serving one, hence atomic.
  std::atomic<bool> stopping_ = false;
  std::mutex mutex_;
  std::string content_;
};

class ToyJourney : public Journey {
 protected:
  ToyJourney()
      : app_(Start({{"platform", "android"},
                    {"platform_url", platform_.Url()},
                    {"logitow_lesson_world_url", lesson_.Url("/lesson/repository/archive.zip")}})) {
    app_.Activate();
    EnterWorld(CreateWorld("toy"));
    // Gives every test the same view direction to start from.
    Use<host::CameraController>().SetYaw(0);
    finishes_ =
        Use<host::Events>().AddEventListener("BlockFinsh", [this](const Value&) { ++finished_; });
  }

  // Counts the recorded native calls that write "AD02". The argument count is tested first, so the
  // third argument is read only when it exists.
  long BatteryRequests() const {
    return std::ranges::count_if(Use<host::NativeBridge>().Calls(), [](const auto& call) {
      return call.method == "writeToCharacteristic" && call.arguments.size() == 3 &&
             call.arguments[2] == "AD02";
    });
  }
  host::BlockPos Player() const { return Use<host::EntityManager>().GetPlayer()->GetBlockPos(); }
  host::Block At(host::BlockPos pos) const { return Use<host::BlockEngine>().GetBlock(pos); }
  static host::BlockPos Up(host::BlockPos pos, int by = 1) { return {pos.x, pos.y + by, pos.z}; }

  // The server and the platform are declared before app_ because starting the app needs both URLs.
  FileServer lesson_;
  LocalPlatform platform_;
  App& app_;
  int finished_ = 0;
  // Declared after the counter, so it is destroyed before the counter that its listener
  // increments.
  Subscription finishes_;
};

TEST_F(ToyJourney, TheToyLinksOpensThePageAndReportsItsBattery) {
  app_.Command("/ble simulate battery 0150");
  app_.Command("/ble simulate advertise LOGITOW -60");
  app_.UntilPage(kWidePage);
  app_.Until("0%");
  // A baseline: two more requests must follow during the two one-second advances, which shows that
  // the battery is asked for repeatedly and not just once.
  const long first = BatteryRequests();
  EXPECT_GE(first, 1);
  app_.Advance(1s);
  app_.Until("50%");
  app_.Advance(1s);
  EXPECT_GE(BatteryRequests(), first + 2);
  app_.Shot("toy-page-wide");
}

TEST_F(ToyJourney, NotificationsDrawTheToyAtThePlayerUntilItsEnd) {
  const host::BlockPos player = Player();
  app_.Command("/ble simulate connect");
  app_.UntilPage(kWidePage);
  // The page is closed before the first notification, so building has to work without it.
  app_.Click("close_page");
  app_.Command("/ble simulate notify 00000002030001");
  app_.Until([&] { return At(player).id == host::block_id::kColorBlock; });
  EXPECT_EQ(At(player).data, 3088);
  app_.Command("/ble simulate notify 03000102080001");
  app_.Until([&] { return At(Up(player)).id == host::block_id::kColorBlock; });
  EXPECT_EQ(At(Up(player)).data, 15);
  app_.Command("/ble simulate notify 08000102000040");
  // The finish event is awaited before the end marker is read; the marker stands two above the
  // player, on top of the two coloured blocks.
  app_.Until([&] { return finished_ == 1; });
  EXPECT_EQ(At(Up(player, 2)), (host::Block{host::block_id::kEndMarker, 4095}));
  app_.Advance(100ms);
  app_.Shot("toy-built");
}

TEST_F(ToyJourney, ATypedStructureBesideAWallMovesAsideAndTheWallStays) {
  const host::BlockPos player = Player();
  host::BlockEngine& world = Use<host::BlockEngine>();
  // The stones fill the three cells above the player, exactly where the structure would grow.
  for (int y = 1; y <= 3; ++y) world.SetBlock(Up(player, y), {host::block_id::kStone, 0});
  // 196609 is 0x030001 and 524289 is 0x080001, the same digits as in the notifications of the
  // previous test, and the same block data, 3088 and then 15, is expected. No waiting is needed
  // here, as the blocks are read right after the command.
  app_.Command("/processLogitowBlueTooth 0 2 196609");
  EXPECT_EQ(At(player).data, 3088);
  app_.Command("/processLogitowBlueTooth 196609 2 524289");
  for (int y = 1; y <= 3; ++y) EXPECT_EQ(At(Up(player, y)).id, host::block_id::kStone) << y;
  const host::BlockPos aside{player.x - 1, player.y, player.z};
  // The first block has left its old cell, and the whole structure now stands one lower in x with
  // its shape kept.
  EXPECT_EQ(At(player).id, 0);
  EXPECT_EQ(At(aside).data, 3088);
  EXPECT_EQ(At(Up(aside)).data, 15);
  app_.Advance(100ms);
  app_.Shot("toy-beside-wall");
}

TEST_F(ToyJourney, TheFirstEntryTurnsThePageNarrowAndEntersTheLessonWorld) {
  const std::string lesson = CreateWorld("lesson");
  zip::Writer zip;
  // The prefix puts the world's files inside a single top folder of the archive.
  ASSERT_TRUE(zip.AddTree(app_.data / lesson, "lesson-master/"));
  // Has to happen before entry1 is clicked, or the download would get an empty body.
  lesson_.SetContent(*zip.ToBytes());

  app_.Command("/showBluePage");
  app_.UntilPage(kWidePage);
  app_.Shot("toy-page-searching");
  app_.Click("entry1");
  app_.UntilPage(kNarrowPage);
  // The archive that was downloaded is the world now open.
  app_.Until([&] { return Use<host::WorldCommon>().GetWorldPath().ends_with("_r.zip"); });
  app_.UntilClosed("DownloadWorld");
  EXPECT_FALSE(host::FindPage(kWidePage));
  app_.Shot("toy-page-narrow");
}

TEST_F(ToyJourney, TheNarrowPageIsDraggedAndOpensWhereItWasLeft) {
  app_.Command("/showBluePage");
  app_.UntilPage(kWidePage);
  app_.Click("narrow");
  app_.UntilPage(kNarrowPage);
  gui::Screen& screen = Use<gui::Screen>();
  // 50 pixels inside the left edge of a page 200 wide that touches the right side of the screen.
  const gui::Point grip{screen.GetSize().width - 150, 20};
  screen.MoveMouse(grip);
  screen.PressMouse();
  // Five steps of (-10, +6) move the page by (-50, +30) in total, with time between them so that
  // each move can be handled.
  for (int step = 1; step <= 5; ++step) {
    screen.MoveMouse({grip.x - 10 * step, grip.y + 6 * step});
    app_.Advance(20ms);
  }
  screen.ReleaseMouse();
  app_.Advance(100ms);
  app_.Shot("toy-page-dragged");

  // The same command closes the narrow page when it is open and opens it when it is closed, so it
  // is sent twice.
  app_.Command("/showBluePage");
  app_.UntilClosed(kNarrowPage);
  app_.Command("/showBluePage");
  app_.UntilPage(kNarrowPage);
  // The x is measured from the right edge: -200 - 50 = -250, and 0 + 30 = 30.
  EXPECT_EQ(host::FindPage(kNarrowPage)->Params().rect, (gui::Rect{-250, 30, 200, 200}));
}

}  // namespace
}  // namespace tovimar::test
