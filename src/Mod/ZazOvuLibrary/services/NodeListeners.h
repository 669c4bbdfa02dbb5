#pragma once

#include <vector>

#include "Mod/ZazOvuLibrary/core/Node.h"

namespace tovimar::cad {

/// The functions with which the scripts of the running build listen to nodes. They are kept here
/// because a node that held one would be in a cycle with it.
class NodeListeners {
 public:
  /// `callback` is given the holder, if there is one, and then the node.
  void Add(Node& node, Value callback, Value holder);
  void Remove(const Node& node, const Value& callback, const Value& holder);

  /// Drops every listener, and resumes the notifications that a script has left suspended.
  void EndBuild();

 private:
  struct Listener {
    NodePtr node;
    Value callback;
    Value holder;
    Subscription subscription;
  };

  std::vector<Listener> listeners_;
};

}  // namespace tovimar::cad
