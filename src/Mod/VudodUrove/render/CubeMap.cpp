/*
 * Takes off-screen screenshots on timers and saves them as image files. Generate schedules one
 * timer per face, and each calls WriteFace, which looks from the controller's eye point along that
 * face's angles. These timers share one outcome, which the last hands to the caller.
 * RenderCubeMapImage instead takes a single picture without a camera of its own and saves it in a
 * second step.
 */
#include "Mod/VudodUrove/render/CubeMap.h"

#include <memory>

#include "Mod/VudodUrove/helper/Feedback.h"
#include "Mod/VudodUrove/helper/Utils.h"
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
// A face's place here is the number in its file name, so reordering changes which view lands in
// which file.
constexpr Face kFaces[] = {{0, 3.14}, {0, -1.57}, {0, 0}, {0, 1.57}, {-1.57, 3.14}, {1.57, 3.14}};
// Callers wait for the pictures on this timetable, which leaves the scene time to settle.
constexpr Duration kFirstFace = 1000ms;
constexpr Duration kBetweenFaces = 500ms;
constexpr Duration kScreenTaken = 100ms;
constexpr Duration kImageWritten = 200ms;

Result<> WriteFace(const fs::Path& folder, std::size_t index) {
  auto& controller = Use<host::CameraController>();
  // Reads the mode before the switch below and puts it back on every way out, after the picture
  // has been saved.
  const ScopeExit restore([&controller, mode = controller.GetMode()] { controller.SetMode(mode); });
  controller.SetMode(host::CameraMode::FirstPerson);
  const scene::Camera camera{controller.GetCamera().eye, kFaces[index].yaw, kFaces[index].pitch,
                             kFieldOfView};
  const gui::Image face = Use<host::WorldView>().TakeScreenShot(kFaceSize, camera);
  return face.Save(folder / fmt::format("face{}.jpg", index));
}

}  // namespace

bool Generate(Callback<const Result<>&> done) {
  const auto world = GetEnteredWorld();
  if (!world) return false;
  const fs::Path folder = fs::Resolve(world->worldpath) / "CubeMap";
  auto outcome = std::make_shared<Result<>>();
  for (std::size_t index = 0; index < std::size(kFaces); ++index) {
    const bool last = index + 1 == std::size(kFaces);
    Utils::SetTimeOut(
        [folder, index, last, outcome, done] {
          // After a failed face the later ones are skipped, so the first error is the one
          // reported. The last timer still runs and answers.
          if (*outcome) *outcome = WriteFace(folder, index);
          if (last && done) done(*outcome);
        },
        kFirstFace + static_cast<int>(index) * kBetweenFaces);
  }
  return true;
}

void RenderCubeMapImage(const fs::Path& file, Callback<const Result<>&> done) {
  Utils::SetTimeOut(
      [file, done = std::move(done)] {
        const int side = static_cast<int>(Use<gui::Screen>().GetSize().height);
        auto picture =
            std::make_shared<gui::Image>(Use<host::WorldView>().TakeScreenShot({side, side}));
        // The first timer has used 100 ms, so 200 - 100 = 100 ms more puts the save at about 200
        // ms after the call. The shared pointer keeps the picture alive until then.
        Utils::SetTimeOut(
            [file, done, picture] {
              const Result<> saved = picture->Save(fs::Resolve(file));
              if (done) done(saved);
            },
            kImageWritten - kScreenTaken);
      },
      kScreenTaken);
}

}  // namespace tovimar::vudod::CubeMapRender
