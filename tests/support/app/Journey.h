#pragma once

#include <functional>
#include <list>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "app/Application.h"
#include "app/console/Driver.h"
#include "engine/gui/Key.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/app/PageChecks.h"

namespace tovimar::test {

class Journey;

/// One whole application with the real mods and renderer, on a virtual clock and a data folder of
/// its own, used through the console's driver. Every operation first makes its state the current
/// one, and it stays so, for `Use<T>()`. A step that fails ends the test and prints the screen.
class App {
 public:
  App(Journey& journey, Environment::Table settings);
  ~App();

  void Click(std::string_view nameOrLabel);
  void Type(std::string_view field, std::string_view text);
  void Key(std::string_view chord);
  /// Keeps a key down while the clock runs on.
  void Hold(gui::Key key, Duration duration);
  void Command(std::string_view line);
  /// Waits for a text on the screen.
  void Until(std::string_view text);
  void Until(const std::function<bool()>& done,
             std::source_location at = std::source_location::current());
  void UntilPage(std::string_view name);
  void UntilClosed(std::string_view pageName);
  /// Whether the text is on the screen now.
  bool Shows(std::string_view text);
  void Advance(Duration duration);
  /// Saves "<name>.png" into the folder that $TOVIMAR_SHOTS names, if it is set.
  void Shot(std::string_view name);
  /// In a world: places a code block on the ground before the player, writes `program` into it
  /// and runs it. `shot` names a picture of the editor just before the run.
  void RunCodeBlock(std::string_view program, std::string_view shot = {});
  /// What a person would find unfinished on the screen now; see test::LayoutFaults.
  std::vector<std::string> LayoutFaults();

  /// Exits in order and starts again on the same data folder and screen size, with `environment`
  /// as it is now.
  void Restart();
  void Stop();
  App& Activate();
  app::Driver& GetDriver() { return Activate().driver_; }

  TempFolder data;
  Environment environment;
  /// Every notice shown, and every address or folder opened, since the last start.
  std::vector<std::string> notices;
  std::vector<std::string> opened;

 private:
  friend class Journey;

  void ExpectControlsInsideWindows();
  void Require(const Result<>& step);

  Journey& journey_;
  app::Driver driver_{30s};
  std::optional<Runtime> runtime_;
  std::optional<app::Application> application_;
  Lifetime listening_;
};

/// A test of one or more applications. While one waits, the others run too.
class Journey : public testing::Test {
 protected:
  /// A journey that failed prints what its programs logged, which says how it came to fail.
  void TearDown() override;

  /// The setting `platform` gives the platform name, as it does on the command line.
  App& Start(Environment::Table settings = {}) {
    return apps_.emplace_back(*this, std::move(settings));
  }

  /// From now on `app` runs frame by frame while another plays.
  void Plays(App& app) { players_.push_back(&app); }
  /// Runs every playing application frame by frame until `done` holds in `app`; a minute and a
  /// half without it fails, naming the caller's line.
  void PlayUntil(App& app, const std::function<bool()>& done,
                 std::source_location at = std::source_location::current());
  void PlayFrames(int count);

  LogCapture log_;
  PageErrorsFail pageErrors_;
  std::vector<App*> players_;

 private:
  friend class App;

  std::optional<State::Scope> current_;
  std::list<App> apps_;
};

}  // namespace tovimar::test
