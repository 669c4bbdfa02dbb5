#pragma once

#include <optional>
#include <string>

#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"
#include "engine/core/Result.h"
#include "host/view/MiniScene.h"

namespace tovimar::ruz::ui {

/// The side of a Canvas3D that puts a model into a mini scene and aims that scene's camera. The
/// scene is its own, which the first model fixes and others may share, or an external one. What
/// does not suit the mode, or comes before the first model, does nothing.
class ModelCanvas : public Element {
 public:
  /// Angles are in radians. What is absent is computed from the model.
  struct Properties {
    /// For each pixel dragged; panning is in fractions of the camera's distance.
    double RotSpeed = 0.004;
    double PanSpeed = 0.001;
    /// For each second.
    double AutoRotateSpeed = 0;
    std::optional<double> DefaultCameraObjectDist = 7;
    std::optional<double> DefaultLiftupAngle = 0.25;
    std::optional<double> DefaultRotY = 0;
    std::optional<double> LookAtHeight = 1.5;
    double MaxLiftupAngle = 1.3;
    double MinLiftupAngle = 0.1;
    double MaxZoomDist = 20;
    double MinZoomDist = 0.01;
    bool IsInteractive = true;
    /// Without it the picture changes only at Draw.
    bool IsActiveRendering = true;

    /// Its own scene's name, or the model's in an external scene.
    std::string Miniscenegraphname = "Vask2DefaultCanvas3D";
    std::optional<std::string> ExternalSceneName;
    double ExternalOffsetX = 0;
    double ExternalOffsetY = 0;
    double ExternalOffsetZ = 0;
    /// Aims an external scene that has no camera of its own, and the main view with it.
    bool IgnoreExternalCamera = false;
  };

  static constexpr int kDefaultTargetSize = 256;

  using Element::Element;

  int GetRenderTargetSize() const { return renderTargetSize_; }
  /// Rounds up to a power of two from 32 to 1024. A scene that is in use keeps its size.
  void SetRenderTargetSize(double width, double height);

  /// An object that is not valid empties the canvas's own scene.
  void ShowModel(host::SceneObject object, bool autoAdjustCamera = true);
  /// For good: the canvas draws no scene from then on.
  void ShowImage(const std::string& file);
  /// The file that ShowImage was given.
  const std::optional<std::string>& GetImage() const { return image_; }
  /// Null before the first model.
  host::MiniScene* GetScene() const { return scene_; }
  /// The model that was shown last, or null.
  host::SceneObject* GetObject() const;

  void SetBackgroundColor(gui::Color color = gui::Color::Rgb(0xffffff, 0));
  void SetMaskTexture(const std::string& file);
  /// Turns the model in an external scene.
  void SetModelFacing(double facing, bool isDelta = false);
  void AutoAdjustCameraByBoundingBox(const math::Box& box) { AdjustCamera({}, box, 1); }
  void AdjustCamera(const host::CameraPreset& preset, const math::Box& box, double scale);
  void CameraSetLookAtPos(const math::Vec3& point);
  void CameraSetEyePosByAngle(double rotY, double liftUp, double distance);
  /// Gives the main view the angles and the distance of that scene's camera.
  static void AdoptMiniSceneCamera(const host::MiniScene& scene);
  void Draw();
  /// A PNG or JPEG file in the data folder. A size of 0 is the render target's.
  Result<> SaveToFile(const std::string& file, int imageSize = 0);

  Properties properties;

 protected:
  /// Null in image mode.
  host::MiniScene* GetShownScene() const { return image_ ? nullptr : scene_; }
  /// Null in image mode and in an external scene.
  host::MiniScene* GetOwnScene() const;

 private:
  void InitScene();
  void ShowInOwnScene(const host::SceneObject& object, bool autoAdjustCamera);
  void ShowInExternalScene(host::SceneObject object);

  host::MiniScene* scene_ = nullptr;
  std::optional<std::string> image_;
  std::string objectName_;
  int renderTargetSize_ = kDefaultTargetSize;
};

}  // namespace tovimar::ruz::ui
