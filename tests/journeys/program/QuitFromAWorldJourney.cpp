/*
 * Ends the real education client while it stands in a world, by closing its input or by SIGTERM,
 * and checks that it neither drops the log of the stay nor quits before the answer. The fixture
 * gives a local service one world and one account. The test logs in by a script of commands, has
 * the service hold the log request, ends the client, sees it still running, then releases the
 * answer and expects a clean exit.
 */
#include <csignal>
#include <functional>
#include <iterator>
#include <thread>

#include <gmock/gmock.h>

#include "tests/support/RuntimeTest.h"
#include "tests/support/TempFolder.h"
#include "tests/support/lumiko/LumikoLocal.h"
#include "tests/support/process/Process.h"

namespace tovimar::test {
namespace {

using namespace std::chrono_literals;

constexpr char kMobile[] = "13900000452";
constexpr char kPassword[] = "quit-452";

struct Ending {
  const char* name;
  std::function<void(Process&)> end;
};

// Each entry runs as a test of its own, with the name as its suffix.
const Ending kEndings[] = {
    {"EndOfInput", [](Process& tovimar) { tovimar.CloseInput(); }},
    {"StopSignal", [](Process& tovimar) { tovimar.Signal(SIGTERM); }},
};

/// The real education client, ended while it is in the hall: it ends once the service has
/// answered the log of the stay there.
class QuitFromAWorld : public RuntimeTest, public testing::WithParamInterface<Ending> {
 protected:
  // The account must be signed up before the last two statements, which find it by its mobile
  // number; the id is kept to count its logs later.
  QuitFromAWorld() {
    lumiko_.Restart(std::chrono::system_clock::now());
    lumiko_->Sql(
        "INSERT INTO worlds(wevoraProjectId, name, world, courseEntry) VALUES (1, '大厅', ?, 1)",
        {lumiko_.PublishWorld("hall")});
    lumiko_.SignUp(kMobile, kPassword);
    lumiko_->Sql("UPDATE users SET nickname = '小周' WHERE mobile = ?", {kMobile});
    user_ = *lumiko_->Sql("SELECT id FROM users WHERE mobile = ?", {kMobile})[0]["id"].AsInteger();
  }

  std::unique_ptr<Process> Start() const {
    std::vector<std::string> line{Program("tovimar"), "--headless", "--data", data_.Path()};
    std::ranges::copy(IsolatingSettingWords(), std::back_inserter(line));
    for (const auto& [name, value] : lumiko_.Settings())
      line.push_back(fmt::format("{}={}", name, value));
    return std::make_unique<Process>(line);
  }

  // The script goes from the first dialog through login to the hall. The tip at its end puts
  // "inworld" on the screen, and printing the text then tells the test that the hall has been
  // reached.
  static std::string EnterHall() {
    return fmt::format(
        ":until 青少年守护\n:click confirm\n:click password_page\n:type account {}\n"
        ":type password {}\n:click agree\n:click login_password\n:until 开始学习\n"
        ":click start_learning\n:until 附近\n"
        "/tip -duration 600000 inworld\n:until inworld\n:text\n",
        kMobile, kPassword);
  }

  // Polls until the log request has reached the service, which counts it although its answer is
  // held. Gives false after 60 s without one.
  bool UntilHeld() {
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (lumiko_->Requests({"POST", "/courseware-learn-log"}).empty()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(10ms);
    }
    return true;
  }

  LumikoLocal lumiko_;
  TempFolder data_;
  std::int64_t user_ = 0;
};

TEST_P(QuitFromAWorld, ItEndsOnceTheStayIsLogged) {
  const auto tovimar = Start();
  tovimar->Write(EnterHall());
  ASSERT_TRUE(tovimar->WaitForText("inworld")) << tovimar->Output() << tovimar->Errors();
  // Set before the client is ended, since otherwise the service could answer at once and the wait
  // would go unseen.
  lumiko_->AddFault({.on = {"POST", "/courseware-learn-log"}, .kind = local::Fault::Kind::Hold});
  GetParam().end(*tovimar);
  ASSERT_TRUE(UntilHeld()) << tovimar->Output() << tovimar->Errors();
  // The request is already at the service, so a client that did not wait for the answer would be
  // gone within this second.
  EXPECT_FALSE(tovimar->Wait(1s)) << "it waits for the answer";
  lumiko_->ReleaseHeld();
  EXPECT_EQ(tovimar->Wait(), 0) << tovimar->Output() << tovimar->Errors();
  // Exactly one row: none would mean a lost stay, two a stay logged twice.
  EXPECT_EQ(lumiko_->Sql("SELECT id FROM learnLogs WHERE userId = ?", {user_}).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Endings, QuitFromAWorld, testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovimar::test
