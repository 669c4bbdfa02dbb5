/*
 * Places a model in a miniature scene and steers that scene's camera. ShowModel has two paths: a
 * scene of the canvas's own holds just this object, is set up by InitScene and can have its camera
 * fitted, while in an external one, named by ExternalSceneName, the object joins whatever else is
 * there. Both paths set `scene_` and `objectName_`, which the later calls work on, so these have
 * no scene to change until a model has been shown.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/ModelCanvas.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/fs/Paths.h"
#include "engine/gui/Textures.h"
#include "engine/runtime/State.h"
#include "host/view/CameraController.h"

namespace tovimar::ruz::ui {
namespace {

constexpr int kMinTargetSize = 32;
constexpr int kMaxTargetSize = 1024;

// For a canvas whose own defaults have been taken away.
constexpr double kFallbackRotY = 2.7;
constexpr double kFallbackLiftUp = 0.3;
constexpr double kGoldenSection = 0.618;

/// From where the whole box is seen.
double FittingDistance(const math::Box& box) {
  // A box 1 wide, 2 high and 1 deep gives 2 * 1.2 + 1 * 0.5 + 0.5 = 3.4; the 0.5 in the maximum
  // keeps the eye off tiny models.
  const math::Vec3 size = box.max - box.min;
  return std::max({size.z, size.y, 0.5}) * 1.2 + std::max(size.x, size.z) * 0.5 + 0.5;
}

bool IsPictureName(const std::filesystem::path& file) {
  const std::string extension = text::ToLower(file.extension().string());
  return extension == ".png" || extension == ".jpg" || extension == ".jpeg";
}

}  // namespace

void ModelCanvas::SetRenderTargetSize(double width, double height) {
  // Doubles from 32 until the larger side fits or 1024 is reached: 300 by 200 gives 512, and 3000
  // gives 1024. InitScene picks the size up, so a scene already set up keeps its old one until
  // then.
  renderTargetSize_ = kMinTargetSize;
  while (renderTargetSize_ < std::max(width, height) && renderTargetSize_ < kMaxTargetSize) {
    renderTargetSize_ *= 2;
  }
}

host::MiniScene* ModelCanvas::GetOwnScene() const {
  // Null for an external scene as well, so that callers leave alone what it shares with others.
  return properties.ExternalSceneName ? nullptr : GetShownScene();
}

host::SceneObject* ModelCanvas::GetObject() const {
  return scene_ ? scene_->FindObject(objectName_) : nullptr;
}

// Showing.

void ModelCanvas::ShowModel(host::SceneObject object, bool autoAdjustCamera) {
  Invalidate();
  if (!object.IsValid()) {
    // An invalid object empties the canvas's own scene, but leaves an external one as it is.
    if (host::MiniScene* scene = GetOwnScene()) scene->content.objects.clear();
    return;
  }

  object.position = {properties.ExternalOffsetX, properties.ExternalOffsetY,
                     properties.ExternalOffsetZ};
  if (properties.ExternalSceneName) return ShowInExternalScene(std::move(object));
  ShowInOwnScene(object, autoAdjustCamera);
}

void ModelCanvas::ShowInOwnScene(const host::SceneObject& object, bool autoAdjustCamera) {
  auto& scenes = Use<host::MiniScenes>();
  // A scene once shown is kept, even if the name in the properties has changed since.
  if (!GetShownScene()) scene_ = &scenes.Get(properties.Miniscenegraphname);
  // InitScene replaces the whole content, objects and camera included, so it has to run before the
  // object is put in.
  if (!scene_->cameraEnabled || scene_->activeRendering != properties.IsActiveRendering) {
    InitScene();
  }
  scene_->content.objects = {object};
  objectName_ = object.name;
  if (!autoAdjustCamera) return;

  const math::Box box = object.GetBoundingBox();
  const double scale = object.scaling;
  if (const auto preset = scenes.cameraPresets.find(object.assetFile);
      preset != scenes.cameraPresets.end()) {
    AdjustCamera(preset->second, {box.min * scale, box.max * scale}, scale);
  } else if (scale == 1) {
    // At any other scaling the camera stays as it is, so the model looks larger or smaller.
    AutoAdjustCameraByBoundingBox(box);
  }
}

void ModelCanvas::InitScene() {
  scene_->content = {.camera = {.lookAt = {0, 0.4, 0}, .liftUp = 0.25, .distance = 2.5},
                     .size = renderTargetSize_,
                     .clearColor = gui::Color::Rgb(0x7f7f7f, 0)};
  scene_->cameraEnabled = true;
  scene_->activeRendering = properties.IsActiveRendering;
}

void ModelCanvas::ShowInExternalScene(host::SceneObject object) {
  scene_ = &Use<host::MiniScenes>().Get(*properties.ExternalSceneName);
  objectName_ = object.name = properties.Miniscenegraphname;
  if (scene_->cameraEnabled) object.facing = properties.DefaultRotY.value_or(0);
  // Showing again replaces the canvas's earlier object instead of adding a second one of the same
  // name; the other objects stay.
  std::erase_if(scene_->content.objects,
                [this](const host::SceneObject& other) { return other.name == objectName_; });
  scene_->content.objects.push_back(std::move(object));

  // Past this check the canvas places the eye itself, and CameraSetEyePosByAngle passes the result
  // on to the main camera.
  if (!properties.IgnoreExternalCamera || scene_->cameraEnabled) return;
  CameraSetEyePosByAngle(
      properties.DefaultRotY.value_or(kFallbackRotY),
      properties.DefaultLiftupAngle.value_or(kFallbackLiftUp),
      properties.DefaultCameraObjectDist.value_or(scene_->content.camera.distance));
}

void ModelCanvas::ShowImage(const std::string& file) {
  // An empty name keeps the former image.
  if (!file.empty()) image_ = file;
  Invalidate();
}

void ModelCanvas::SetBackgroundColor(gui::Color color) {
  if (scene_ && !properties.ExternalSceneName) scene_->content.clearColor = color;
  Invalidate();
}

void ModelCanvas::SetMaskTexture(const std::string& file) {
  if (host::MiniScene* scene = GetOwnScene()) scene->content.mask = Use<gui::Textures>().Find(file);
  Invalidate();
}

void ModelCanvas::SetModelFacing(double facing, bool isDelta) {
  host::SceneObject* object = scene_ ? scene_->FindObject(properties.Miniscenegraphname) : nullptr;
  if (object) object->facing = isDelta ? object->facing + facing : facing;
  Invalidate();
}

void ModelCanvas::Draw() {
  if (scene_ && !scene_->activeRendering) scene_->Draw();
  Invalidate();
}

Result<> ModelCanvas::SaveToFile(const std::string& file, int imageSize) {
  log::Info("Canvas3D", "saving {} at size {}", file, imageSize);
  host::MiniScene* scene = GetOwnScene();
  if (!scene) return Fail("the canvas shows no scene of its own");
  const auto path = fs::Confine(fs::Resolve("."), file);
  if (!path) return path.GetError();
  if (!IsPictureName(*path)) return Fail("{} is not the name of a PNG or JPEG file", file);

  const gui::Image& texture = scene->GetTexture();
  if (texture.IsEmpty()) return Fail("the scene has not been drawn yet");
  // Caps the side at the largest that an image may have; zero or less saves the texture at its own
  // size.
  const int side = std::min(imageSize, gui::Image::kMaxSide);
  return side > 0 ? texture.Resized(side, side).Save(*path) : texture.Save(*path);
}

// The camera.

void ModelCanvas::AdjustCamera(const host::CameraPreset& preset, const math::Box& box,
                               double scale) {
  if (!GetOwnScene()) return;
  // The preset comes first, then the property, then 0.618 times the sum of bottom and top: a box
  // from 0 to 2 gives 1.236. Only the preset still needs scaling, as the box comes in scaled.
  const double height =
      preset.lookAtHeight
          ? *preset.lookAtHeight * scale
          : properties.LookAtHeight.value_or(kGoldenSection * (box.min.y + box.max.y));
  const double fitting = std::max(preset.distance ? *preset.distance * scale : FittingDistance(box),
                                  properties.MinZoomDist);

  CameraSetLookAtPos({0, height, 0});
  CameraSetEyePosByAngle(
      preset.rotY.value_or(properties.DefaultRotY.value_or(kFallbackRotY)),
      preset.liftUp.value_or(properties.DefaultLiftupAngle.value_or(kFallbackLiftUp)),
      properties.DefaultCameraObjectDist.value_or(fitting));
  // The limit only grows: a fitting distance of 4 and a minimum of 1 ask for 13, so a limit of 10
  // becomes 13 and one of 20 stays.
  properties.MaxZoomDist = std::max(3 * fitting + properties.MinZoomDist, properties.MaxZoomDist);
}

void ModelCanvas::CameraSetLookAtPos(const math::Vec3& point) {
  if (host::MiniScene* scene = GetOwnScene()) scene->content.camera.lookAt = point;
  Invalidate();
}

void ModelCanvas::CameraSetEyePosByAngle(double rotY, double liftUp, double distance) {
  host::MiniScene* scene = GetShownScene();
  if (!scene) return;
  host::MiniCamera& camera = scene->content.camera;
  // The whole camera is replaced, so the point it looks at has to be carried over.
  camera = {camera.lookAt, rotY, liftUp, distance};
  Invalidate();
  if (properties.ExternalSceneName && properties.IgnoreExternalCamera && !scene->cameraEnabled) {
    AdoptMiniSceneCamera(*scene);
  }
}

void ModelCanvas::AdoptMiniSceneCamera(const host::MiniScene& scene) {
  auto& main = Use<host::CameraController>();
  main.SetYaw(scene.content.camera.rotY);
  main.SetPitch(scene.content.camera.liftUp);
  main.SetDistance(scene.content.camera.distance);
}

}  // namespace tovimar::ruz::ui
