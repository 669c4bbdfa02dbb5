#pragma once

#include "Mod/ZazOvuLibrary/core/Node.h"

namespace tovimar::cad {

/// The root of a tree that is compiled, or that a document describes.
class Scene final : public Node {
 public:
  using Node::Node;
  static std::shared_ptr<Scene> Create(std::string id = {}) {
    return std::make_shared<Scene>(std::move(id));
  }

  std::string_view GetTypeName() const override { return "Scene"; }
};

}  // namespace tovimar::cad
