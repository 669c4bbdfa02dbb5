/*
 * Makes an EditContext on demand whenever no context is set, so callers never get null.
 */
#include "host/view/SceneContext.h"

#include "host/view/EditContext.h"

namespace tovimar::host {

std::shared_ptr<SceneContext> SceneContextManager::GetCurrentContext() {
  if (!current_) current_ = std::make_shared<EditContext>();
  return current_;
}

}  // namespace tovimar::host
