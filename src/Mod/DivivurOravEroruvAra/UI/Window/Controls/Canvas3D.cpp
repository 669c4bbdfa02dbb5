/*
 * Turns the element's attributes into a character model, hands it to ModelCanvas to show, and lets
 * the mouse or time turn the view. Init and each attribute change run SetUp, which reads the
 * properties, describes the model and shows it. OnRender advances the automatic rotation and draws
 * the scene's picture. A mouse press starts a grip that pauses this rotation and makes moves steer
 * the camera until the button is released; dragging and zooming affect only a scene of the
 * canvas's own.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/Canvas3D.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "engine/gui/Painter.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/Time.h"
#include "host/entities/CustomCharItems.h"
#include "host/entities/EntityManager.h"
#include "host/entities/PlayerAssetFile.h"
#include "host/entities/PlayerController.h"

namespace tovimar::ruz::ui {
namespace {

/// Towards the camera, unless `facing` says otherwise.
constexpr double kFacing = 1.57;
constexpr double kFullTurn = 6.28;
constexpr double kZoomStep = 1.1;
constexpr double kMinPanDistance = 0.1;
constexpr auto kFrame = std::chrono::milliseconds(16);

/// Unlike std::clamp it takes bounds that a script has set the wrong way round.
double Limit(double value, double low, double high) { return std::max(low, std::min(value, high)); }

}  // namespace

Element* Canvas3D::Init(const XmlNodePtr& xmlNode, Window* window, Element* parent) {
  Element::Init(xmlNode, window, parent);
  SetUp();
  return this;
}

void Canvas3D::SetUp() {
  // The first model fixes the scene, so one whose name the page binds waits for that name.
  if (!GetAttrStringValue("miniscenegraphname") &&
      GetAttrStringValue("v-bind:miniscenegraphname")) {
    return;
  }
  // Must come first: ShowModel takes the scene name, the target size and the rendering mode from
  // what this sets.
  ReadAttributes();
  const host::SceneObject model = DescribeModel();
  // The camera is aimed at the unscaled model, so that a large one looks large.
  host::SceneObject unscaled = model;
  // ModelCanvas fits the camera at a scaling of 1, or to a preset for the asset file. Without a
  // preset, a model with a scaling of 2 is thus seen from the distance that suits 1.
  unscaled.scaling = 1;
  ShowModel(std::move(unscaled));
  ShowModel(model);
}

void Canvas3D::ReadAttributes() {
  // Fallbacks come from fresh properties, not the current ones, so a removed attribute goes back
  // to its default.
  const Properties defaults;
  properties.IsActiveRendering = GetAttrBoolValue("IsActiveRendering", true);
  properties.IsInteractive = GetAttrBoolValue("IsInteractive", true);
  properties.AutoRotateSpeed = GetAttrNumberValue("autoRotateSpeed", 0);
  properties.LookAtHeight = GetAttrNumberValue("LookAtHeight", *defaults.LookAtHeight);
  properties.DefaultCameraObjectDist =
      GetAttrNumberValue("CameraObjectDist", *defaults.DefaultCameraObjectDist);
  const double size = GetAttrNumberValue("RenderTargetSize", kDefaultTargetSize);
  SetRenderTargetSize(size, size);
  if (const auto name = GetAttrStringValue("miniscenegraphname")) {
    properties.Miniscenegraphname = *name + "_v2";
  }
}

host::SceneObject Canvas3D::DescribeModel() const {
  const auto skin = GetAttrStringValue("skin");
  const auto texture = GetAttrStringValue("replaceabletexture");
  // `skin` wins; a texture alone leaves the geosets empty, and with neither the player's own are
  // used.
  host::SceneObject model{.assetFile = host::PlayerController::GetMainAssetPath(),
                          .customGeosets = skin.value_or(
                              texture ? std::string() : host::PlayerController::GetSkinTexture())};
  if (const auto& player = Use<host::EntityManager>().GetPlayer()) {
    model.scaling = player->GetScaling();
  }
  if (const auto wanted = GetAttrStringValue("assetfile")) {
    const auto file = host::PlayerAssetFile::GetValidAssetByString(*wanted);
    // A file that is not valid falls back to the main asset and drops the geosets and the player's
    // scaling set above.
    if (!file) model = {.assetFile = model.assetFile};
    if (file) model.assetFile = *file;
  }
  model.name = "mc_player";
  model.facing = GetAttrNumberValue("facing", kFacing);
  model.scaling = GetAttrNumberValue("scaling", model.scaling);
  // Another person's model that wears nothing must not borrow the player's clothes.
  if (texture) {
    model.skinTexture = *texture;
  } else if (!skin) {
    AutoSetObjectSkin(model);
  }
  return model;
}

void Canvas3D::AutoSetObjectSkin(host::SceneObject& object) {
  const bool hasSkin = host::PlayerSkins::CheckModelHasSkin(object.assetFile);
  object.skinTexture = hasSkin ? host::PlayerController::GetSkinTexture() : "";
  const auto focused = Use<host::EntityManager>().GetFocus();
  // The skin of the entity in focus replaces the player's, but only if the model takes skins and
  // the player's is not empty.
  if (!object.skinTexture.empty() && focused && !focused->GetSkin().empty()) {
    object.skinTexture = focused->GetSkin();
  }
}

// Drawing.

void Canvas3D::OnRender(gui::Painter& painter) {
  host::MiniScene* scene = GetShownScene();
  if (!scene) return;
  AutoRotate(*scene);
  const gui::Image& texture = scene->GetTexture();
  if (!texture.IsEmpty()) painter.DrawImage(GetGeometry(), texture);
}

void Canvas3D::AutoRotate(host::MiniScene& scene) {
  // Forgetting the time keeps a pause from counting: at a speed of 0.5, ten seconds of dragging
  // would otherwise end in a jump of 5 radians.
  if (grip_ || properties.AutoRotateSpeed == 0) return turnedAt_.reset();

  const Instant now = Now();
  // The first frame after a pause has no earlier time and turns by 0; at a speed of 0.5, a frame
  // 16 ms later turns by 0.008.
  const std::chrono::duration<double> elapsed = now - std::exchange(turnedAt_, now).value_or(now);
  const double angle = properties.AutoRotateSpeed * elapsed.count();
  // Other objects may share an external scene, so there the model turns rather than the camera.
  if (!properties.ExternalSceneName) {
    scene.content.camera.rotY += angle;
  } else if (host::SceneObject* object = scene.FindObject(properties.Miniscenegraphname)) {
    object->facing += angle;
    if (object->facing > kFullTurn) object->facing -= kFullTurn;
  }
  Use<gui::Screen>().InvalidateAfter(kFrame);
}

std::optional<gui::Control> Canvas3D::DescribeControl() const {
  const host::SceneObject* object = GetObject();
  return gui::Control{.kind = gui::Control::Kind::Other,
                      .value = object ? object->assetFile : "",
                      .enabled = properties.IsInteractive};
}

// The mouse.

void Canvas3D::OnMouseDown(MouseEvent& event) {
  if (!properties.IsInteractive) return;
  grip_ = {event.GetScreenPos(), event.GetButton() == gui::MouseButton::Middle};
  turnedAt_.reset();
  CaptureMouse();
  event.Accept();
}

void Canvas3D::OnMouseMove(MouseEvent& event) {
  if (!grip_) return;
  event.Accept();
  const gui::Point moved = event.GetScreenPos() - std::exchange(grip_->last, event.GetScreenPos());
  const host::MiniScene* scene = GetOwnScene();
  if (!scene || moved == gui::Point{}) return;

  const auto [lookAt, rotY, liftUp, distance] = scene->content.camera;
  if (grip_->pans) {
    // Only vertical movement pans. The step grows with the distance, so from twice as far away it
    // is twice as large, and the minimum keeps it from vanishing close up.
    const double rise = properties.PanSpeed * std::max(distance, kMinPanDistance) * moved.y;
    return CameraSetLookAtPos(lookAt + math::Vec3(0, rise, 0));
  }
  CameraSetEyePosByAngle(rotY + moved.x * properties.RotSpeed,
                         Limit(liftUp + moved.y * properties.RotSpeed, properties.MinLiftupAngle,
                               properties.MaxLiftupAngle),
                         distance);
}

void Canvas3D::OnMouseUp(MouseEvent& event) {
  if (!std::exchange(grip_, std::nullopt)) return;
  ReleaseMouseCapture();
  // AutoRotate asks for no further frames during a grip, so this redraw is what starts the
  // rotation again.
  Invalidate();
  event.Accept();
}

/// The event goes on, so that a parent scrolls too.
void Canvas3D::OnMouseWheel(MouseEvent& event) {
  const host::MiniScene* scene = GetOwnScene();
  if (!properties.IsInteractive || !scene) return;
  const host::MiniCamera camera = scene->content.camera;
  // Each wheel step scales the distance: from 5, a delta of 1 gives about 4.55 and a delta of -1
  // gives 5.5, within the zoom limits.
  CameraSetEyePosByAngle(camera.rotY, camera.liftUp,
                         Limit(camera.distance * std::pow(kZoomStep, -event.GetDelta()),
                               properties.MinZoomDist, properties.MaxZoomDist));
}

}  // namespace tovimar::ruz::ui
