#include "engine/script/Collectable.h"

#include "engine/script/detail/Machine.h"

namespace tovimar::script {

Collectable::Collectable() : machine_(detail::Machine::Current().shared_from_this()) {
  machine_->collectables.insert(this);
  machine_->NoteGrowth();
}

Collectable::~Collectable() { machine_->collectables.erase(this); }

}  // namespace tovimar::script
