/*
 * Connects script functions to the transform events of nodes and keeps each connection in a list
 * until it is removed or the build ends.
 */
#include "Mod/ZazOvuLibrary/services/NodeListeners.h"

#include "Mod/ZazOvuLibrary/utils/Failure.h"

namespace tovimar::cad {

void NodeListeners::Add(Node& node, Value callback, Value holder) {
  if (!callback.IsFunction()) throw ModelError("a listener should be a function");
  // The node is captured by plain reference, which the list entry below keeps valid by owning the
  // node beside the subscription.
  Subscription subscription = node.AddDefaultEventListener([&node, callback, holder](Transform&) {
    const Value changed = node.shared_from_this();
    const List arguments = holder.IsNil() ? List{changed} : List{holder, changed};
    callback.Call(arguments);
  });
  listeners_.push_back(
      {node.shared_from_this(), std::move(callback), std::move(holder), std::move(subscription)});
}

void NodeListeners::Remove(const Node& node, const Value& callback, const Value& holder) {
  // Node, function and holder must all match; a listener added twice is removed twice.
  std::erase_if(listeners_, [&](const Listener& each) {
    return each.node.get() == &node && each.callback == callback && each.holder == holder;
  });
}

void NodeListeners::EndBuild() {
  listeners_.clear();
  while (Transform::IsTransformChangedSuspended()) Transform::ResumeTransformChanged();
}

}  // namespace tovimar::cad
