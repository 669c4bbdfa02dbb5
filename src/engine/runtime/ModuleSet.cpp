/*
 * Keeps modules in a vector indexed by slot and notes in order_ when each was completed, which
 * Clear then follows backwards.
 */
#include "engine/runtime/ModuleSet.h"

#include <atomic>
#include <stdexcept>

#include <fmt/core.h>

#include "engine/core/ScopeExit.h"

namespace tovimar {
namespace {

[[noreturn]] void Refuse(const std::type_info& type, std::string_view why) {
  throw std::logic_error(fmt::format("the module {} {}", type.name(), why));
}

}  // namespace

std::size_t ModuleSet::NextSlot() {
  static std::atomic<std::size_t> next = 0;
  return next++;
}

ModuleSet::Slot& ModuleSet::At(std::size_t slot) {
  if (slot >= slots_.size()) slots_.resize(slot + 1);
  return slots_[slot];
}

void* ModuleSet::Find(std::size_t slot) const {
  return slot < slots_.size() ? slots_[slot].module.get() : nullptr;
}

void* ModuleSet::Make(std::size_t slot, Factory make, const std::type_info& type) {
  if (!make) Refuse(type, "has not been provided");
  // The flag is still set if the constructor asks for its own type, directly or through another
  // module.
  if (std::exchange(At(slot).underConstruction, true))
    Refuse(type, "is used by its own constructor");
  // The slot is looked up afresh, because make() may use further modules and so move slots_.
  const ScopeExit done([&] { At(slot).underConstruction = false; });
  return Adopt(slot, make(), type);
}

void* ModuleSet::Adopt(std::size_t slot, std::shared_ptr<void> module, const std::type_info& type) {
  if (Find(slot)) Refuse(type, "exists already");
  At(slot).module = std::move(module);
  order_.push_back(slot);
  return Find(slot);
}

void ModuleSet::Clear() {
  // A destructor may make further modules; they are destroyed in their turn.
  while (!order_.empty()) {
    // The slot is empty and its entry popped before the destructor runs, so modules made there are
    // appended safely behind.
    const std::shared_ptr<void> module = std::move(slots_[order_.back()].module);
    order_.pop_back();
  }
}

}  // namespace tovimar
