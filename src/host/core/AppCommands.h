#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/core/Subscription.h"
#include "engine/core/Text.h"
#include "engine/core/Value.h"

namespace tovimar::host {

/// The host's window-frame command: opens the page that a window record names (see
/// ParamsOfWindowRecord) and leaves the page in the record's `_page`, or nil when the window was
/// toggled away. `bShow` false closes the window of the record's `name` instead.
inline constexpr char kWindowFrameCommand[] = "File.VASKWindowFrame";
/// The phone's browser command: opens the record's `url`, a web address, in the system's browser,
/// as Shell::OpenUrl does.
inline constexpr char kWebBrowserCommand[] = "File.WebBrowser";

/// Commands that code runs by name with a record of settings, beside the slash commands that
/// people type. A command writes what it made back into the record. The host's own commands are
/// there from the first use.
class AppCommands {
 public:
  using Handler = std::function<Result<>(Record& settings)>;

  AppCommands();

  /// Replaces any command of that name until the subscription ends.
  Subscription Register(std::string name, Handler handler);
  /// An unknown name is an error.
  Result<> Call(std::string_view name, Record& settings);

 private:
  std::shared_ptr<StringMap<std::shared_ptr<const Handler>>> commands_ =
      std::make_shared<StringMap<std::shared_ptr<const Handler>>>();
};

/// Runs a command of the current state.
Result<> RunAppCommand(std::string_view name, Record& settings);

}  // namespace tovimar::host
