/*
 * Builds the table in which a window's scripts run, and serves reads, writes and compilation
 * against it. The constructor takes or copies the caller's record, then adds the element bindings,
 * the fallback, the storages and classes, and last the operations. Operations that need this
 * object are wrapped with `lifetime_`. Timers started by scripts sit in one map under rising ids,
 * and erasing an entry stops its timer.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/G.h"

#include <algorithm>

#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Api/Date.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Api/Http.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Api/Promise.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Bindings/ElementBinding.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Bindings/Printable.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Bindings/ProcessGlobals.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Storage.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Window.h"
#include "engine/core/Log.h"
#include "engine/runtime/Time.h"
#include "engine/script/Binding.h"
#include "host/core/GameLogic.h"

namespace tovimar::ruz::ui {
namespace {

using std::chrono::milliseconds;

// The test `count > 0` also turns NaN into 0, and the cap comes before the cast because converting
// a double beyond the integer's range is undefined. Fractions are cut: 0.5 becomes 0, which a
// `least` of 1ms raises to 1ms.
milliseconds ToMilliseconds(double count, milliseconds least) {
  constexpr double kLongest = 1e12;
  const double bounded = count > 0 ? std::min(count, kLongest) : 0;
  return std::max(least, milliseconds(static_cast<std::int64_t>(bounded)));
}

/// A component's global table is a scope, which cannot be globals itself; its entries can.
void Tip(const Value& text, std::optional<double> duration, std::optional<std::string> color) {
  host::Notice notice{.id = "CodeGlobals", .text = text.IsNil() ? "" : text.ToString()};
  if (duration) notice.duration = ToMilliseconds(*duration, 0ms);
  if (color) notice.color = *std::move(color);
  host::GameLogic::AddBBS(std::move(notice));
}

}  // namespace

std::shared_ptr<script::Table> G::ToTable(const Value& record) {
  const auto* container = script::Container::Of(record);
  // A script::Table goes to From even if it counts as a container, so that the caller's own table
  // is extended. Other containers are copied entry by entry, and later writes to the globals do
  // not reach them.
  if (!container || record.AsObject<script::Table>()) return script::Table::From(record);
  auto table = script::Table::New();
  for (const auto& [key, value] : container->Entries()) table->Set(key, value);
  return table;
}

G::G(Window& window, const Value& record, std::string_view domain)
    : window_(window.weak_from_this(), &window), record_(ToTable(record)) {
  BindElements();
  record_->SetFallback(NewProcessGlobals());
  record_->Merge({{"SessionStorage", std::make_shared<SessionStorage>(domain)},
                  {"LocalStorage", std::make_shared<LocalStorage>(domain)},
                  {"Log", ChannelForScript(GetModuleDebug("UI"))},
                  {"Promise", Promise::New()},
                  {"Http", Http::NewClass()},
                  {"Date", std::make_shared<Date>()},
                  {"_G", record_}});
  AddOperations();
}

void G::AddOperations() {
  using script::Wrap;
  // The record may outlive this object, in the hands of the caller or of a script.
  const auto bound = [this](auto operation) { return Wrap(lifetime_, std::move(operation)); };
  const auto starter = [&](bool repeats) {
    // `repeats` is copied, since the script function outlives this call. A delay left out counts
    // as 0.
    return bound([this, repeats](const Value& function, std::optional<double> milliseconds) {
      return StartTimer(function, milliseconds.value_or(0), repeats);
    });
  };
  // Both kinds of timer share one map, so one function clears either. Ids start at 1, so a value
  // that is no integer becomes 0 and erases nothing.
  const Value clear = bound([this](const Value& id) { timers_.erase(id.AsInteger().value_or(0)); });

  record_->Merge({
      {"ToString", Wrap([](script::Ref any) { return ruz::ToString(Printable(any.value)); })},
      {"GetTime", Wrap([] { return Now().time_since_epoch() / 1ms; })},
      {"Tip", Wrap(Tip)},
      {"SetTimeout", starter(false)},
      {"SetInterval", starter(true)},
      {"ClearTimeout", clear},
      {"ClearInterval", clear},
      {"CloseWindow", bound([this] { CloseWindow(); })},
      {"GetEvent", bound([this] { return GetWindow() ? GetWindow()->GetEvent() : nullptr; })},
      {"GetWindow", bound([this] { return ToHandle(GetWindow()); })},
      {"SetWindow", bound([this](Window& window) {
         // GetWindow, GetEvent and CloseWindow act on the new window from here on, while running
         // timers stay with this object.
         window_ = {window.weak_from_this(), &window};
       })},
      {"GetG", bound([this] { return record_; })},
      {"SetG", bound([this](std::shared_ptr<script::Table> table) { record_ = std::move(table); })},
  });
}

std::int64_t G::StartTimer(Value function, double milliseconds, bool repeats) {
  if (!function.IsFunction()) throw script::ScriptError("bad argument #1 (function expected)");
  const std::int64_t id = ++lastTimerId_;
  const auto fire = [this, id, repeats, function = std::move(function)] {
    if (!repeats) timers_.erase(id);
    if (const auto ran = script::TryCall(function); !ran) log::Error("ui", "{}", ran.Message());
  };
  // An interval is at least 1 ms, so SetInterval(f, 0) does not repeat without pause, while
  // SetTimeout(f, 0) keeps its zero delay.
  timers_[id] = repeats ? Timer::Every(ToMilliseconds(milliseconds, 1ms), fire)
                        : Timer::After(ToMilliseconds(milliseconds, 0ms), fire);
  return id;
}

Value G::Get(std::string_view name) const { return record_->Lookup(name); }

void G::Set(std::string_view name, const Value& value) { record_->Set(name, value); }

// Text that does not compile comes back as the result's error. The chunk is bound to the table
// held at this moment, so a later SetG matters only for later calls.
Result<Value> G::Compile(std::string_view code, std::string_view name) const {
  const auto chunk = script::Chunk::Compile(code, name);
  if (!chunk) return chunk.GetError();
  return chunk->Bind(record_);
}

void G::CloseWindow() {
  // The timers go even when the window no longer exists. They go first because the window owns
  // this object, and no member is touched after the call on it.
  timers_.clear();
  if (Window* window = GetWindow()) window->CloseWindow();
}

}  // namespace tovimar::ruz::ui
