#include "engine/data/ValueTree.h"

namespace tovimar::data {

void ValueTree::Add(Value value) {
  if (open_.empty()) {
    result_ = std::move(value);
  } else if (Level& level = open_.back(); level.container.IsList()) {
    level.container.Push(std::move(value));
  } else {
    level.container.Set(level.key, std::move(value));
  }
}

void ValueTree::Close() {
  Value container = std::move(open_.back().container);
  open_.pop_back();
  Add(std::move(container));
}

}  // namespace tovimar::data
