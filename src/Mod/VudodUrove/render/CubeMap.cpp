#include "Mod/VudodUrove/render/CubeMap.h"

#include "Mod/VudodUrove/helper/Feedback.h"
#include "engine/core/ScopeExit.h"
#include "engine/fs/Paths.h"
#include "engine/gui/Screen.h"
#include "host/view/CameraController.h"
#include "host/view/WorldView.h"

namespace tovimar::vudod::CubeMapRender {
namespace {

constexpr scene::Viewport kFaceSize{600, 600};
constexpr double kFieldOfView = 1.75;

struct Face {
  double pitch;
  double yaw;
};
constexpr Face kFaces[] = {{0, 3.14}, {0, -1.57}, {0, 0}, {0, 1.57}, {-1.57, 3.14}, {1.57, 3.14}};

Result<> WriteFaces(const fs::Path& folder) {
  auto& controller = Use<host::CameraController>();
  const ScopeExit restore([&controller, mode = controller.GetMode()] { controller.SetMode(mode); });
  controller.SetMode(host::CameraMode::FirstPerson);

  for (std::size_t i = 0; i < std::size(kFaces); ++i) {
    const scene::Camera camera{controller.GetCamera().eye, kFaces[i].yaw, kFaces[i].pitch,
                               kFieldOfView};
    const gui::Image face = Use<host::WorldView>().TakeScreenShot(kFaceSize, camera);
    if (auto saved = face.Save(folder / fmt::format("face{}.jpg", i)); !saved) return saved;
  }
  return {};
}

void AnswerLater(Callback<const Result<>&> done, Result<> result) {
  Post([done = std::move(done), result = std::move(result)] { done(result); });
}

}  // namespace

bool Generate(Callback<const Result<>&> done) {
  const auto world = GetEnteredWorld();
  if (world) AnswerLater(std::move(done), WriteFaces(fs::Resolve(world->worldpath) / "CubeMap"));
  return world.has_value();
}

void RenderCubeMapImage(const fs::Path& file, Callback<const Result<>&> done) {
  const int side = static_cast<int>(Use<gui::Screen>().GetSize().height);
  AnswerLater(std::move(done),
              Use<host::WorldView>().TakeScreenShot({side, side}).Save(fs::Resolve(file)));
}

}  // namespace tovimar::vudod::CubeMapRender
