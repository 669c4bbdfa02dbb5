/*
 * Draws a few models into a square picture, and does so again only when the content differs from
 * the copy kept at the last draw. Draw renders the models into an image of their own, lays that
 * over the clear colour and applies the mask last, so the mask thins background and models alike.
 * GetTexture hands out the picture, drawing it first if active rendering is on.
 */
#include "host/view/MiniScene.h"

#include <algorithm>
#include <numbers>

#include "engine/gui/Painter.h"
#include "host/entities/PlayerAssetFile.h"

namespace tovimar::host {
namespace {

using math::Matrix4;

scene::Mesh MeshOf(const SceneObject& object) {
  const std::string& skin =
      object.customGeosets.empty() ? object.skinTexture : object.customGeosets;
  return PlayerAssetFile::BuildAvatar(object.assetFile, {}, skin);
}

void ApplyMask(gui::Image& picture, const gui::Image& mask) {
  const gui::Image fitted = mask.Resized(picture.Width(), picture.Height());
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      gui::Color color = picture.At(x, y);
      // The product is worked out as an int, so it does not overflow: an opacity of 200 under a
      // mask of 128 becomes 25600 / 255 = 100.
      color.a = static_cast<std::uint8_t>(color.a * fitted.At(x, y).a / 255);
      picture.Set(x, y, color);
    }
  }
}

}  // namespace

math::Box SceneObject::GetBoundingBox() const { return MeshOf(*this).Bounds(); }

SceneObject* MiniScene::FindObject(std::string_view name) {
  const auto found = std::ranges::find(content.objects, name, &SceneObject::name);
  return found == content.objects.end() ? nullptr : &*found;
}

const gui::Image& MiniScene::GetTexture() {
  if (activeRendering) Draw();
  return texture_;
}

void MiniScene::Draw() {
  // Before the first draw drawn_ is empty and equals nothing. Masks compare by pointer, so another
  // mask image counts as a change even if its pixels are the same.
  if (drawn_ == content) return;
  drawn_ = content;

  scene::Scene scene;
  for (const SceneObject& object : content.objects) {
    scene.models.push_back(
        {std::make_shared<scene::Mesh>(MeshOf(object)),
         Matrix4::Scaling(math::Vec3(object.scaling)) * Matrix4::RotationY(object.facing) *
             Matrix4::Translation(object.position)});
  }
  const auto& [lookAt, rotY, liftUp, distance] = content.camera;
  gui::Image models(content.size, content.size);
  renderer_.Render(
      scene, scene::Camera::Orbit(lookAt, -rotY - std::numbers::pi / 2, liftUp, distance), models);

  texture_ = gui::Image(content.size, content.size, content.clearColor);
  const double side = content.size;
  gui::Painter(texture_).DrawImage({0, 0, side, side}, models);
  if (content.mask) ApplyMask(texture_, *content.mask);
}

}  // namespace tovimar::host
