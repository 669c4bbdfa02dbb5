#include "app/Launch.h"

#include <unistd.h>

#include "app/Application.h"
#include "app/Profile.h"
#include "app/Settings.h"
#include "app/StopSignals.h"
#include "app/SystemOpener.h"
#include "app/console/Console.h"
#include "engine/core/Log.h"
#include "engine/core/ScopeExit.h"
#include "engine/gui/desktop/DesktopWindow.h"
#include "engine/runtime/Process.h"
#include "engine/runtime/Runtime.h"
#include "engine/script/Interpreter.h"
#include "host/core/Shell.h"
#include "host/ui/Desktop.h"
#include "host/ui/WindowTitle.h"
#include "host/world/WorldCommon.h"

namespace tovimar::app {
namespace {

int RunServer(Runtime& runtime) {
  const StopSignals signals([] { Runtime::Current().RequestExit(); });
  const ScopeExit stop([] { Use<host::Host>().Stop(); });
  Use<host::Host>().StartMods(ServerProfile());
  return runtime.Run();
}

void SaveAndExit() { Use<host::Desktop>().SaveAndExit(); }

int RunHeadless(Runtime& runtime) {
  const StopSignals signals(SaveAndExit);
  SetThreadPriority(ThreadPriority::Interactive);
  // The query may hold a token.
  const Subscription opener = Use<host::Shell>().openRequested.Connect([](std::string_view target) {
    fmt::print("open: {}\n", target.substr(0, target.find('?')));
  });
  const Application application(DesktopProfile());

  const bool succeeded = RunConsole(STDIN_FILENO);
  if (!runtime.ExitStatus()) Use<host::Desktop>().Exit();
  const int status = runtime.Run();
  return succeeded ? status : 1;
}

int RunInWindow(Runtime& runtime) {
  const StopSignals signals(SaveAndExit);
  // Its frames come before the long work of workers, of this program or another.
  SetThreadPriority(ThreadPriority::Interactive);
  // A size that was asked for is kept; the default one fits the screen it opens on.
  const auto window = gui::DesktopWindow::Open("Tovimar", !GetEnvironment().Setting("screen"));
  if (!window) return Complain(window.Message() + "\nWithout a display, use --headless.", 1);

  const Subscription opener = Use<host::Shell>().openRequested.Connect(OpenWithSystem);
  const Subscription closing =
      (*window)->closeRequested.Connect([] { Use<host::Desktop>().OnClickExit(); });
  const Subscription raising =
      Use<host::Desktop>().raiseRequested.Connect([&window] { (*window)->Raise(); });
  // A script that runs long keeps the window from its events; closing it stops the script.
  script::Interpreter& interpreter = Use<script::Interpreter>();
  interpreter.SetMonitor([&window, stop = interpreter.GetStopper()] {
    if ((*window)->IsCloseWaiting()) stop();
  });
  const ScopeExit unmonitored([&interpreter] { interpreter.SetMonitor(nullptr); });
  const auto showTitle = [&window] {
    (*window)->SetTitle(host::WindowTitle::Compose(Use<host::WorldCommon>().GetTitle()));
  };
  const Subscription worldChanged = Use<host::WorldCommon>().changed.Connect(showTitle);
  const Subscription suffixChanged = Use<host::WindowTitle>().changed.Connect(showTitle);
  const Application application(DesktopProfile());
  while (!runtime.ExitStatus()) (*window)->Step();
  return *runtime.ExitStatus();
}

}  // namespace

int Launch(const LaunchOptions& options) {
  auto environment = MakeEnvironment(options);
  if (!environment) return Complain(environment.Message(), kUsageError);
  const bool isServer = environment->Setting("servermode") == "true";

  if (options.verbose) environment->settings["log_level"] = "debug";
  if (environment->Setting("log_level") == "debug") log::SetConsoleLevel(log::Level::Debug);
  const auto logFile = log::AddFile(environment->dataFolder / "log" / "tovimar.txt");
  if (!logFile) return Complain(logFile.Message(), 1);

  StopSignals::Block();
  Runtime runtime(std::move(*environment));
  const State::Scope scope(runtime.Main());
  if (isServer) return RunServer(runtime);
  if (const auto sized = ApplyScreenSize(); !sized) return Complain(sized.Message(), kUsageError);
  return options.headless ? RunHeadless(runtime) : RunInWindow(runtime);
}

}  // namespace tovimar::app
