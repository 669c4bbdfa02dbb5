#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Subscription.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/VoxelSurface.h"
#include "host/entities/PlayerAssetFile.h"

namespace tovimar::host {

/// An entity as it is drawn.
struct Figure {
  std::string asset;
  std::string skin;
  PlayerAssetFile::Posture posture;
  math::Matrix4 placement;
  /// In place of the avatar.
  std::shared_ptr<const scene::Mesh> mesh;

  bool operator==(const Figure&) const = default;
};

/// Everything that decides a picture of the world: equal shots give equal pictures.
struct Shot {
  scene::Camera camera;
  scene::Viewport size;
  std::vector<Figure> figures;
  /// The block under the pointer.
  std::optional<math::Box> hovered;
  /// Of the manipulators that are shown.
  std::vector<scene::Tint> handles;
  /// Absent for a picture without highlights.
  std::optional<std::size_t> selectionVersion;
  std::size_t blocksVersion = 0;
  /// Beyond it nothing is drawn, and the fog has closed in before it.
  double viewDistance = 0;

  bool operator==(const Shot&) const = default;
};

/// Draws the blocks and entities of the world that is open when it is made.
class WorldPicture {
 public:
  WorldPicture();

  /// The world as it is now, without highlights. An entity is left out if the eye is within it.
  Shot Compose(const scene::Camera& camera, scene::Viewport size) const;
  void Render(const Shot& shot, gui::Image& target);

 private:
  const std::vector<scene::Tint>& Highlights(std::size_t selectionVersion);

  scene::VoxelSurface surface_;
  scene::Renderer renderer_;
  std::size_t blocksVersion_ = 0;
  std::vector<scene::Tint> highlights_;
  std::optional<std::pair<std::size_t, std::size_t>> highlightsFor_;
  Subscription watching_;
};

}  // namespace tovimar::host
