#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace tovimar::ruz::ui {

class Element;
class WatchRegistry;

/// A piece of reactive data: one key of a scope, or without a key the scope as a whole.
struct Dependency {
  std::uint64_t serial = 0;
  std::optional<std::string> key;

  auto operator<=>(const Dependency&) const = default;
};

/// Follows one expression of one element. When data that it read has changed, it is evaluated
/// again after the present work, and a value that differs is applied. It stops following when an
/// evaluation fails, when the element has left its window, and when it is destroyed.
class Watcher : public std::enable_shared_from_this<Watcher> {
 public:
  struct Steps {
    /// For the log.
    std::string expression;
    /// May throw ScriptError.
    std::function<Value()> evaluate;
    std::function<void(Element&, const Value&)> apply;
  };

  /// Evaluates and applies at once; a failure is applied as nil.
  static std::shared_ptr<Watcher> Start(Element& element, Steps steps);

  Watcher(Element& element, Steps steps);
  ~Watcher() { UnWatch(); }

  void Run();

 private:
  /// A value, and for a list what it was like when it was read.
  struct Observation {
    Value value;
    std::size_t length = 0;
    std::uint64_t revision = 0;

    bool operator==(const Observation&) const = default;
  };

  Observation Evaluate();
  void UnWatch();

  std::shared_ptr<WatchRegistry> registry_;
  std::uint64_t serial_;
  std::weak_ptr<Element> element_;
  Steps steps_;
  Observation last_;
  std::vector<Dependency> dependencies_;
};

/// Runs an expression of a template; a failure is logged and gives nothing.
std::optional<Value> EvaluateLogged(const std::string& expression,
                                    const std::function<Value()>& evaluate);

}  // namespace tovimar::ruz::ui
