#include "tests/support/app/Journey.h"

#include <cstdlib>
#include <stdexcept>

#include "app/Profile.h"
#include "app/renderer/Picture.h"
#include "engine/gui/Screen.h"
#include "host/core/Notices.h"
#include "host/core/Shell.h"
#include "host/ui/Desktop.h"
#include "host/ui/PageManager.h"
#include "host/world/Game.h"

namespace tovimar::test {

App::App(Journey& journey, Environment::Table settings)
    : environment(TestEnvironment(data.Path())), journey_(journey) {
  settings.merge(environment.settings);
  environment.settings = std::move(settings);
  environment.platform = environment.Setting("platform", environment.platform);
  environment.randomSeed = journey.apps_.size() + 1;
  driver_.paused
      .Connect([this](Duration step) {
        for (App& other : journey_.apps_) {
          if (&other != this && other.runtime_) other.runtime_->Advance(step);
        }
      })
      .Detach();
  Restart();
}

App::~App() { Stop(); }

App& App::Activate() {
  journey_.current_.reset();
  journey_.current_.emplace(runtime_.value().Main());
  return *this;
}

void App::Stop() {
  if (!runtime_) return;
  Activate();
  if (!runtime_->ExitStatus()) Use<host::Desktop>().Exit();
  application_.reset();
  listening_.Reset();
  journey_.current_.reset();
  runtime_.reset();
}

void App::Restart() {
  std::optional<gui::Size> screen;
  if (runtime_) {
    Activate();
    screen = Use<gui::Screen>().GetSize();
  }
  Stop();
  notices.clear();
  opened.clear();
  runtime_.emplace(environment);
  Activate();
  if (screen) Use<gui::Screen>().Resize(*screen);
  listening_.Keep(Use<host::Notices>().added.Connect(
      [this](const host::Notice& notice) { notices.push_back(notice.text); }));
  listening_.Keep(Use<host::Shell>().openRequested.Connect(
      [this](const std::string& target) { opened.push_back(target); }));
  application_.emplace(app::DesktopProfile());
}

void App::ExpectControlsInsideWindows() {
  for (const auto& window : application_->GetRenderer().Windows()) ExpectControlsInside(*window);
}

std::vector<std::string> App::LayoutFaults() {
  GetDriver().Pause();
  // What the world view draws over the world is known once it is drawn: draw the frame that a
  // person would see now.
  Use<gui::Screen>().Frame();
  return test::LayoutFaults(application_->GetRenderer().Windows());
}

void App::Require(const Result<>& step) {
  ExpectControlsInsideWindows();
  if (step) return;
  Shot(fmt::format("failed-{}", testing::UnitTest::GetInstance()->current_test_info()->name()));
  throw std::runtime_error(
      fmt::format("{}\n{}{}", step.Message(), driver_.Pages(), driver_.Text()));
}

void App::Click(std::string_view nameOrLabel) { Require(GetDriver().Click(nameOrLabel)); }
void App::Type(std::string_view field, std::string_view text) {
  Require(GetDriver().Type(field, text));
}
void App::Key(std::string_view chord) { Require(GetDriver().Key(chord)); }
void App::Hold(gui::Key key, Duration duration) {
  Activate();
  gui::Screen& screen = Use<gui::Screen>();
  screen.PressKey(key);
  Advance(duration);
  screen.ReleaseKey(key);
}
void App::Command(std::string_view line) { Require(GetDriver().Command(line)); }

void App::RunCodeBlock(std::string_view program, std::string_view shot) {
  constexpr gui::Point kGround{800, 450};
  // Placed as a builder places it, in edit mode, which a world played in play mode is not in.
  Command("/mode edit");
  Command("/take CodeBlock");
  gui::Screen& screen = Use<gui::Screen>();
  screen.MoveMouse(kGround);
  // The first click places the block, the second opens it.
  screen.Click(kGround, gui::MouseButton::Right);
  screen.Click(kGround, gui::MouseButton::Right);
  UntilPage("BlockEditor");
  Type("text", program);
  if (!shot.empty()) Shot(shot);
  Click("run");
}
void App::Until(std::string_view text) { Require(GetDriver().Until(text)); }

void App::Until(const std::function<bool()>& done, std::source_location at) {
  Require(GetDriver().WaitFor(done)
              ? Result<>()
              : Fail("a condition never held ({}:{})", at.file_name(), at.line()));
}

void App::UntilPage(std::string_view name) {
  if (!GetDriver().WaitFor([&] { return host::FindPage(name) != nullptr; })) {
    Require(Fail("the page {} did not open", name));
  }
}

void App::UntilClosed(std::string_view pageName) {
  if (!GetDriver().WaitFor([&] { return host::FindPage(pageName) == nullptr; })) {
    Require(Fail("the page {} did not close", pageName));
  }
}

bool App::Shows(std::string_view wanted) { return text::Contains(GetDriver().Text(), wanted); }

void App::Advance(Duration duration) { Activate().runtime_->Advance(duration); }

void App::Shot(std::string_view name) {
  GetDriver().Pause();
  // A picture on its way over the network is part of the page that shows it.
  Runtime::Current().RunUntil([] { return app::Picture::Coming() == 0; }, 5s);
  ExpectControlsInsideWindows();
  if (const char* folder = std::getenv("TOVIMAR_SHOTS")) {
    EXPECT_TRUE(GetDriver().Shot(fmt::format("{}/{}.png", folder, name)));
  }
}

void Journey::TearDown() {
  if (HasFailure()) fmt::print(stderr, "What the programs logged:\n{}", log_.Text());
  apps_.clear();
}

void Journey::PlayUntil(App& app, const std::function<bool()>& done, std::source_location at) {
  const auto end = std::chrono::steady_clock::now() + 90s;
  do {
    if (std::chrono::steady_clock::now() > end) {
      throw std::runtime_error(fmt::format("it never happened ({}:{})", at.file_name(), at.line()));
    }
    PlayFrames(1);
    app.Activate();
  } while (!Runtime::Current().RunUntil(done, 10ms));
}

void Journey::PlayFrames(int count) {
  for (int frame = 0; frame < count; ++frame) {
    for (App* player : players_) player->Advance(host::Game::kFrameTime);
  }
}

}  // namespace tovimar::test
