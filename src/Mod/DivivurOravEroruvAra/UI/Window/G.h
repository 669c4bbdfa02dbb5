#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "Mod/DivivurOravEroruvAra/UI/Window/WeakRef.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Result.h"
#include "engine/core/Value.h"
#include "engine/runtime/Timer.h"
#include "engine/script/Table.h"

namespace tovimar::ruz::ui {

class Window;

/// The globals of one showing of a window: the record in which its scripts and handler texts run,
/// and the timers that they started. The window owns it. Scripts hold the window and its elements
/// weakly, so dropping it leaves no cycle behind.
class G {
 public:
  /// The table that becomes the globals: the caller's own, or a copy of any other record.
  static std::shared_ptr<script::Table> ToTable(const Value& record);

  /// `record` is the caller's: a script::Table is extended in place, a Record is copied into a
  /// new table, and nil gives an empty one. `domain` selects the storages.
  G(Window& window, const Value& record, std::string_view domain);

  Window* GetWindow() const { return window_.Get(); }
  const std::shared_ptr<script::Table>& GetG() const { return record_; }

  /// A global as a script would read it; tables come as handles.
  Value Get(std::string_view name) const;
  void Set(std::string_view name, const Value& value);

  /// Script text as a function that runs in these globals and takes its arguments as `...`.
  /// Calling it throws script::ScriptError when the script fails. `name` is for messages.
  Result<Value> Compile(std::string_view code, std::string_view name) const;

  /// Stops the timers, then closes the window. The window's own CloseWindow leaves them running.
  void CloseWindow();

 private:
  void AddOperations();
  std::int64_t StartTimer(Value function, double milliseconds, bool repeats);

  WeakRef<Window> window_;
  std::shared_ptr<script::Table> record_;
  std::map<std::int64_t, Timer> timers_;
  std::int64_t lastTimerId_ = 0;
  Lifetime lifetime_;
};

}  // namespace tovimar::ruz::ui
