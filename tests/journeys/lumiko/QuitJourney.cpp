#include <functional>

#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/runtime/Runtime.h"
#include "host/ui/Desktop.h"
#include "host/world/Game.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// Quitting the program from a world, by each of its roads: the stay in the world reaches the
// service before the program ends, once, and a service that does not answer does not keep the
// program from ending.

namespace tovimar::test {
namespace {

constexpr char kPupil[] = "13900000451";
constexpr char kPassword[] = "quit-451";

struct Road {
  const char* name;
  std::function<void(App&)> quit;
};

/// The exit page of the menu's last entry.
void QuitFromTheMenu(App& app) {
  app.Key("Escape");
  app.UntilPage("EscFramePage");
  app.Click("logout");
  app.UntilPage("ExitPage");
  app.Click("exit_confirm");
}

const Road kRoads[] = {
    {"Menu", QuitFromTheMenu},
    // What the window's close button and a stop signal ask of the desktop.
    {"WindowClose", [](App&) { Use<host::Desktop>().OnClickExit(); }},
    {"StopSignal", [](App&) { Use<host::Desktop>().SaveAndExit(); }},
};

class LumikoQuit : public Journey, public testing::WithParamInterface<Road> {
 protected:
  static local::RequestFilter Log() { return {"POST", "/courseware-learn-log"}; }

  /// Signed in and in the hall for a while, with the service holding the answer to a learning
  /// log; gives the user's id.
  std::int64_t EnterHall(App& app) {
    PassAgeQuestion(app);
    PublishHall(lumiko_);
    lumiko_.SignUp(kPupil, kPassword);
    lumiko_->Sql("UPDATE users SET nickname = '小林' WHERE mobile = ?", {kPupil});
    EnterHallWithPassword(app, kPupil, kPassword);
    // Before the menu's Escape, which would close the notice instead.
    CloseServerNotice(app);
    app.Advance(3s);
    lumiko_->AddFault({.on = Log(), .kind = local::Fault::Kind::Hold});
    return Use<lumiko::Store>().Get(lumiko::keys::kUserId).ToInteger().value_or(0);
  }

  /// Takes the road until the learning log has reached the service, which holds its answer.
  void QuitUntilTheLogIsHeld(App& app) {
    GetParam().quit(app);
    app.Until([this] { return !lumiko_->Requests(Log()).empty(); });
  }

  /// Lets the program end as it would: nothing of it runs after it has asked to exit. Gives its
  /// exit status.
  static int UntilTheEnd(App& app) {
    app.Until([] { return Runtime::Current().ExitStatus().has_value(); });
    const int status = *Runtime::Current().ExitStatus();
    app.Stop();
    return status;
  }

  List LearnLogs(std::int64_t userId) {
    return lumiko_->Sql("SELECT kind, entryAt, leaveAt FROM learnLogs WHERE userId = ?", {userId});
  }

  LumikoLocal lumiko_;
};

TEST_P(LumikoQuit, TheProgramEndsOnceTheStayInTheWorldIsLogged) {
  App& app = Start(lumiko_.Settings());
  const std::int64_t pupil = EnterHall(app);
  ASSERT_NE(pupil, 0);
  QuitUntilTheLogIsHeld(app);
  EXPECT_FALSE(Use<host::Game>().IsStarted());
  EXPECT_FALSE(Runtime::Current().ExitStatus()) << "it waits for the log's answer";

  lumiko_->ReleaseHeld();
  app.Until([&] { return log_.Text().find("upload courseware learn log") != std::string::npos; });
  EXPECT_EQ(UntilTheEnd(app), 0);
  const List logs = LearnLogs(pupil);
  ASSERT_EQ(logs.size(), 1u) << "once";
  EXPECT_EQ(logs[0]["kind"], "courseware");
  EXPECT_NE(logs[0]["entryAt"], logs[0]["leaveAt"]);
}

TEST_P(LumikoQuit, AServiceThatNeverAnswersDoesNotKeepTheProgramFromEnding) {
  App& app = Start(lumiko_.Settings());
  EnterHall(app);
  QuitUntilTheLogIsHeld(app);
  app.Advance(host::Desktop::kLongestExitWait - 1s);
  EXPECT_FALSE(Runtime::Current().ExitStatus());
  app.Advance(1s);
  EXPECT_TRUE(Runtime::Current().ExitStatus());
  app.Stop();
  lumiko_->ReleaseHeld();
}

/// Closing the window while the program waits for the answer, say: asked again, it does not wait.
TEST_P(LumikoQuit, AskedAgainWhileItWaitsItEndsAtOnce) {
  App& app = Start(lumiko_.Settings());
  EnterHall(app);
  QuitUntilTheLogIsHeld(app);
  ASSERT_FALSE(Runtime::Current().ExitStatus());
  Use<host::Desktop>().OnClickExit();
  EXPECT_TRUE(Runtime::Current().ExitStatus());
  app.Stop();
  lumiko_->ReleaseHeld();
}

INSTANTIATE_TEST_SUITE_P(Roads, LumikoQuit, testing::ValuesIn(kRoads),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovimar::test
