/*
 * Keeps each collectable listed in its machine while it lives, and frees long chains of them
 * without deep recursion.
 */
#include "engine/script/Collectable.h"

#include "engine/script/detail/Machine.h"

namespace tovimar::script {

Collectable::Collectable() : machine_(detail::Machine::Current().shared_from_this()) {
  machine_->collectables.insert(this);
  machine_->NoteGrowth();
}

Collectable::~Collectable() { machine_->collectables.erase(this); }

void Collectable::DropMembers() {
  List own;
  List& dropped = machine_->dropped ? *machine_->dropped : own;
  Trace([&](Value& member) { dropped.push_back(std::exchange(member, {})); });
  // A destructor set off by the loop below leaves its members in the outermost call's list.
  if (machine_->dropped) return;

  const auto outermost = ScopedAssign(machine_->dropped, &own);
  while (!own.empty()) {
    // Moved out first, because destroying the value may push onto `own`.
    const Value last = std::move(own.back());
    own.pop_back();
  }
}

}  // namespace tovimar::script
