#include <thread>

#include "engine/net/Transport.h"
#include "host/ui/PageManager.h"
#include "script/gorseparts/statistics/Statistics.h"
#include "tests/support/app/Journey.h"
#include "tests/support/net/RawSocket.h"
#include "zem_mod/TamberlynClient/launcher/Launcher.h"

namespace tovimar::test {
namespace {

using testing::HasSubstr;

constexpr char kQuestion[] = "上层平台要求强制退出本游戏";

class LauncherJourney : public Journey {
 protected:
  /// The first journey meets the launcher where the game looks for it; the others take any port.
  explicit LauncherJourney(std::uint16_t port = 0) : launcher_(Listen(port)) {}

  App& StartGame() {
    App& app = Start({{"platform_connector", "tamberlyn"},
                      {"launcher_port", std::to_string(launcher_->Port())}});
    app.Until([&] { return launcher_->HasGame(); });
    return app;
  }

  std::size_t Count(std::string_view line) const {
    const std::string text = log_.Text();
    std::size_t count = 0;
    for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++count;
    return count;
  }

  std::unique_ptr<tamberlyn::Launcher> launcher_;

 private:
  /// The fixed port is the machine's, and another checkout's run of this journey may hold it for a
  /// while: wait for it rather than fail.
  static std::unique_ptr<tamberlyn::Launcher> Listen(std::uint16_t port) {
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    auto launcher = tamberlyn::Launcher::Start({.port = port});
    while (!launcher && port != 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(200ms);
      launcher = tamberlyn::Launcher::Start({.port = port});
    }
    return std::move(*launcher);
  }
};

class LauncherOnItsPortJourney : public LauncherJourney {
 protected:
  LauncherOnItsPortJourney() : LauncherJourney(8098) {}
};

TEST_F(LauncherOnItsPortJourney, TheGameAnswersTheLauncherAndAsksBeforeItQuits) {
  App& app = Start({{"platform_connector", "tamberlyn"}});
  app.Until([&] { return launcher_->HasGame(); });
  EXPECT_EQ(launcher_->Status(), "StateGameRunning");
  EXPECT_THAT(log_.Text(), HasSubstr("new game client connected: gameclient_~"));

  launcher_->Heartbeat();
  launcher_->Heartbeat();
  app.Until([&] { return launcher_->UnansweredHeartbeats() == 0; });

  app.Activate();
  auto& statistics = Use<gorseparts::statistics::Statistics>();
  statistics.Init("Tamberlyn", false);
  statistics.SendKeyValue("world.open", "my world");
  app.Until([&] { return log_.Text().find("Domain=\"tovimar\"") != std::string::npos; });
  EXPECT_THAT(log_.Text(), HasSubstr("Key=\"world.open\""));

  launcher_->ShowWindow("whatever");
  launcher_->AskToQuit();
  app.Until(kQuestion);
  app.Shot("launcher-quit-question");
  // The box waits for the person; the beats are answered meanwhile.
  launcher_->Heartbeat();
  app.Until([&] { return launcher_->UnansweredHeartbeats() == 0; });
  app.Click("否");
  app.UntilClosed("MessageBox");
  app.Until([&] { return Count("lobby state: StateGameRunning") == 2; });

  launcher_->AskToQuit();
  app.Until(kQuestion);
  app.Click("是");
  // The application ends at once: the result must have left before it did.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (launcher_->Status() != "StateLoggedIn" && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(5ms);
  EXPECT_EQ(launcher_->Status(), "StateLoggedIn");
}

TEST_F(LauncherJourney, OnlyTheLaunchersConnectionGivesOrders) {
  App& app = StartGame();
  app.Activate();
  // Another part of the application listens, so a second process can reach its public files.
  const auto port = net::Transport::Current().Listen("127.0.0.1", "0");
  ASSERT_TRUE(port);
  RawSocket intruder(*port);
  for (const char* file : {"602", "601", "zem_mod/TamberlynClient/TamberlynMessageHandler"}) {
    std::string frame;
    net::Envelope::Append(frame, "gl", file,
                          net::EncodedBody(Record{{"command", "p2g_quitgame"}}, {}));
    intruder.SendFrame(frame);
  }
  app.Until([&] { return log_.Text().find("ignored a command from ~") != std::string::npos; });
  app.Advance(1s);
  EXPECT_FALSE(app.Shows(kQuestion));
  EXPECT_FALSE(host::FindPage("MessageBox"));

  launcher_->AskToQuit();
  app.Until(kQuestion);
}

}  // namespace
}  // namespace tovimar::test
