#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Text.h"
#include "engine/gui/Image.h"
#include "engine/math/Box.h"
#include "engine/scene/Renderer.h"

namespace tovimar::host {

/// A model in a mini scene.
struct SceneObject {
  std::string name;
  std::string assetFile;
  /// The replaceable texture, which the custom geosets override.
  std::string skinTexture;
  std::string customGeosets;
  double scaling = 1;
  math::Vec3 position{0};
  double facing = 0;

  bool IsValid() const { return !assetFile.empty(); }
  /// Of the model itself, unscaled.
  math::Box GetBoundingBox() const;
  bool operator==(const SceneObject&) const = default;
};

/// Angles are in radians. At a rotation of 0 it sees the front of what faces a quarter turn.
struct MiniCamera {
  math::Vec3 lookAt{0};
  double rotY = 0;
  double liftUp = 0;
  double distance = 1;

  bool operator==(const MiniCamera&) const = default;
};

/// How a model is best looked at.
struct CameraPreset {
  std::optional<double> lookAtHeight;
  std::optional<double> distance;
  std::optional<double> rotY;
  std::optional<double> liftUp;
};

/// A few models, drawn into a square picture of their own.
class MiniScene {
 public:
  /// Everything that decides the picture.
  struct Content {
    std::vector<SceneObject> objects;
    MiniCamera camera;
    int size = 256;
    gui::Color clearColor = gui::kTransparent;
    /// Its opacity is multiplied into the picture.
    std::shared_ptr<const gui::Image> mask;

    bool operator==(const Content&) const = default;
  };

  /// Null when there is none; valid until the objects change.
  SceneObject* FindObject(std::string_view name);
  /// With active rendering it shows the content, and otherwise what was last drawn.
  const gui::Image& GetTexture();
  /// Costs nothing while the content stays the same.
  void Draw();

  Content content;
  bool cameraEnabled = false;
  bool activeRendering = true;

 private:
  scene::Renderer renderer_;
  gui::Image texture_;
  std::optional<Content> drawn_;
};

/// `Use<MiniScenes>()`. A scene is made when it is first named, and lasts as long as the state.
class MiniScenes {
 public:
  MiniScene& Get(const std::string& name) { return scenes_[name]; }

  /// By model file.
  StringMap<CameraPreset> cameraPresets;

 private:
  StringMap<MiniScene> scenes_;
};

}  // namespace tovimar::host
