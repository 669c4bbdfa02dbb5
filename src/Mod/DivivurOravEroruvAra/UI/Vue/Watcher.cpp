#include "Mod/DivivurOravEroruvAra/UI/Vue/Watcher.h"

#include <algorithm>
#include <map>

#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "Mod/DivivurOravEroruvAra/UI/Vue/Scope.h"
#include "Mod/DivivurOravEroruvAra/UI/Vue/Table.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/LayoutBatch.h"
#include "engine/core/ScopeExit.h"
#include "engine/runtime/Runtime.h"
#include "engine/script/Script.h"

namespace tovimar::ruz::ui {

/// Which watchers depend on which data, and which of them are due.
class WatchRegistry {
 public:
  static constexpr std::string_view kAddress =
      "Mod/DivivurOravEroruvAra/UI/Vue/Compile/DependItemUpdate";

  void OnRead(const Scope& scope, const Value& key) const {
    if (captured) captured->push_back({scope.GetSerial(), key.ToText()});
  }

  void OnChange(const Scope& scope, const Value& key) {
    Dependency changed{scope.GetSerial(), key.ToText()};
    if (!watchers_.contains(changed)) return;
    if (pending_.empty()) SendMessage(kAddress);
    pending_.insert(std::move(changed));
  }

  void File(const Dependency& dependency, std::uint64_t serial, Watcher& watcher) {
    watchers_[dependency].emplace(serial, &watcher);
  }

  void Unfile(const Dependency& dependency, std::uint64_t serial) {
    const auto found = watchers_.find(dependency);
    found->second.erase(serial);
    if (found->second.empty()) watchers_.erase(found);
  }

  /// Runs each due watcher once, oldest first, so a list is brought up to date before its rows.
  void Drain() {
    std::map<std::uint64_t, std::weak_ptr<Watcher>> due;
    for (const Dependency& changed : std::exchange(pending_, {})) {
      const auto found = watchers_.find(changed);
      if (found == watchers_.end()) continue;
      for (const auto& [serial, watcher] : found->second) due[serial] = watcher->weak_from_this();
    }
    LayoutBatch::Run([&] {
      for (const auto& [serial, weak] : due) {
        if (const auto watcher = weak.lock()) watcher->Run();
      }
    });
  }

  /// Where the reads of the running evaluation go.
  std::vector<Dependency>* captured = nullptr;
  std::uint64_t lastSerial = 0;

 private:
  struct Hash {
    std::size_t operator()(const Dependency& dependency) const {
      return std::hash<std::optional<std::string>>()(dependency.key) * 31 + dependency.serial;
    }
  };

  std::unordered_map<Dependency, std::unordered_map<std::uint64_t, Watcher*>, Hash> watchers_;
  std::unordered_set<Dependency, Hash> pending_;
};

namespace {

/// Connects a state's registry to its scopes and its queue.
struct Reactivity {
  Reactivity() {
    ScopeCommons& scopes = *Use<ScopeModule>().commons;
    scopes.readHook = std::bind_front(&WatchRegistry::OnRead, registry);
    scopes.writeHook = std::bind_front(&WatchRegistry::OnChange, registry);
    Runtime::Current().RegisterFile(WatchRegistry::kAddress,
                                    [](const Message&) { Use<Reactivity>().registry->Drain(); });
  }

  std::shared_ptr<WatchRegistry> registry = std::make_shared<WatchRegistry>();
};

}  // namespace

std::optional<Value> EvaluateLogged(const std::string& expression,
                                    const std::function<Value()>& evaluate) {
  try {
    return std::make_optional<Value>(evaluate());
  } catch (const script::ScriptError& error) {
    Use<RUZ>().ERROR({"===============执行代码出错=============", error.what(), expression});
    return std::nullopt;
  }
}

std::shared_ptr<Watcher> Watcher::Start(Element& element, Steps steps) {
  auto watcher = std::make_shared<Watcher>(element, std::move(steps));
  watcher->last_ = watcher->Evaluate();
  watcher->steps_.apply(element, watcher->last_.value);
  return watcher;
}

Watcher::Watcher(Element& element, Steps steps)
    : registry_(Use<Reactivity>().registry),
      serial_(++registry_->lastSerial),
      element_(element.weak_from_this()),
      steps_(std::move(steps)) {}

void Watcher::Run() {
  UnWatch();
  const ElementPtr element = element_.lock();
  if (!element || !element->IsValid()) return;

  Observation seen = Evaluate();
  if (seen == last_) return;
  last_ = std::move(seen);
  // Applying can reach a script; its failure must not cost the other watchers their turn.
  EvaluateLogged(steps_.expression, [&] {
    steps_.apply(*element, last_.value);
    return Value();
  });
}

Watcher::Observation Watcher::Evaluate() {
  std::vector<Dependency> read;
  const auto capturing = ScopedAssign(registry_->captured, &read);
  const std::optional<Value> value = EvaluateLogged(steps_.expression, steps_.evaluate);
  if (!value) return {};
  // What is handed on whole, to a list or an attribute, changes when anything inside it does.
  const ScopePtr scope = value->AsObject<Scope>();
  if (scope) scope->ReportContentRead();

  std::ranges::sort(read);
  read.erase(std::unique(read.begin(), read.end()), read.end());
  for (const Dependency& dependency : read) registry_->File(dependency, serial_, *this);
  dependencies_ = std::move(read);
  return {*value, Table::len(*value), scope ? scope->Data().Revision() : 0};
}

void Watcher::UnWatch() {
  for (const Dependency& dependency : std::exchange(dependencies_, {})) {
    registry_->Unfile(dependency, serial_);
  }
}

}  // namespace tovimar::ruz::ui
