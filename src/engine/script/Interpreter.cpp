#include "engine/script/Interpreter.h"

#include "engine/script/detail/Machine.h"

namespace tovimar::script {

Interpreter::Interpreter() : machine_(std::make_shared<detail::Machine>()) {}
Interpreter::~Interpreter() { machine_->Close(); }

Limits Interpreter::GetLimits() const { return machine_->budget.limits; }
void Interpreter::SetLimits(Limits limits) { machine_->budget.limits = limits; }
std::size_t Interpreter::MemoryBytes() const { return machine_->budget.Bytes(); }

void Interpreter::Collect() {
  // The destructors that one round runs may let go of more.
  const auto count = [this] { return machine_->HeldCount() + machine_->collectables.size(); };
  std::size_t before = 0;
  do {
    before = count();
    machine_->CollectCycles();
  } while (count() < before);
}

}  // namespace tovimar::script
