#pragma once

#include <functional>
#include <memory>

#include "engine/core/Value.h"

namespace tovimar::script {

namespace detail {
class Machine;
}

/// Base of an object that scripts own and that itself holds script values, such as a scope or a
/// promise. Counting references cannot free a cycle through it, so it shows the interpreter what
/// it holds. Make it with make_shared.
class Collectable : public Object, public std::enable_shared_from_this<Collectable> {
 public:
  using Visitor = std::function<void(Value&)>;

  Collectable();
  Collectable(const Collectable&) = delete;
  Collectable& operator=(const Collectable&) = delete;
  ~Collectable() override;

  /// Visits each Value member once. When the object has become unreachable, the visitor sets
  /// them to nil.
  virtual void Trace(const Visitor& visit) = 0;

 protected:
  /// For a destructor: lets go of the members in a loop, since a script can chain these objects
  /// deeper than the stack could follow.
  void DropMembers();

 private:
  std::shared_ptr<detail::Machine> machine_;
};

}  // namespace tovimar::script
