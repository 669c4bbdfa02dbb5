#pragma once

#include <memory>
#include <utility>

namespace tovimar::script::detail {

class Machine;

/// Keeps one value of the script heap alive. It may outlive the interpreter.
class Reference {
 public:
  Reference(std::shared_ptr<Machine> machine, int slot, const void* address)
      : machine_(std::move(machine)), slot_(slot), address_(address) {}
  Reference(Reference&&) noexcept = default;
  Reference& operator=(Reference&&) = delete;
  ~Reference();

  Machine& GetMachine() const { return *machine_; }
  int Slot() const { return slot_; }
  const void* Address() const { return address_; }

 private:
  std::shared_ptr<Machine> machine_;
  int slot_;
  const void* address_;
};

}  // namespace tovimar::script::detail
