/*
 * Commands that move or turn the player, set the camera, show or hide on-screen help and save a
 * panorama. RegisterViewCommands lists them with their arguments, help text and handler. A handler
 * reads its arguments from the parser, acts on a module such as the camera controller or the world
 * view, and answers with an empty result or an error. Arguments that a command requires are
 * checked before it changes anything.
 */
#include <array>
#include <cmath>

#include "engine/fs/Paths.h"
#include "host/code/CodeGlobals.h"
#include "host/core/Filters.h"
#include "host/entities/EntityManager.h"
#include "host/view/CameraController.h"
#include "host/view/WorldView.h"
#include "host/world/CommandTable.h"

namespace tovimar::host {
namespace {

// The setter is a template argument, so one body serves the field of view, yaw, pitch and distance
// commands, each as a plain function for the table.
template <void (CameraController::*Setter)(double)>
Result<> SetCamera(CmdParser& parser) {
  const auto number = parser.ParseNumber();
  if (!number) return BadArguments();
  (Use<CameraController>().*Setter)(*number);
  return {};
}

Result<> FirstPerson(CmdParser& parser) {
  CameraController& camera = Use<CameraController>();
  // Without a readable bool the command toggles: first person goes to free looking, and the other
  // modes go to first person.
  const bool on = parser.ParseBool().value_or(camera.GetMode() != CameraMode::FirstPerson);
  camera.SetMode(on ? CameraMode::FirstPerson : CameraMode::ThirdPersonFreeLooking);
  return {};
}

/// The key help, or the entry of the on-screen keyboard, which a mod may give through the filter
/// "TouchVirtualKeyboardIcon" (an answer with `ShowSingleton`).
template <bool Shown>
Result<> ShowTips(CmdParser& parser) {
  const std::string what(parser.Rest());
  if (what == "keyboard") {
    const Value icon = ApplyFilters("TouchVirtualKeyboardIcon");
    // If the filters give no such function, nothing happens and the command still succeeds.
    if (const Value& show = icon["ShowSingleton"]; show.IsFunction()) show.Call({Shown});
    return {};
  }
  if (what != "tips") return BadArguments();
  Use<WorldView>().ShowTips(Shown);
  return {};
}

Result<> Goto(CmdParser& parser) {
  const auto pos = ParsePos(parser);
  if (!pos || !IsInWorld(*pos)) return BadArguments();
  Use<EntityManager>().GetPlayer()->SetBlockPos(*pos);
  return {};
}

/// Turns the player towards a block.
Result<> LookAt(CmdParser& parser) {
  const auto pos = ParsePos(parser);
  const auto& player = Use<EntityManager>().GetPlayer();
  if (!pos || !player) return BadArguments();
  const math::Vec3 to = BottomOf(*pos) - player->GetPosition();
  // A block straight above or below gives no direction, so the facing stays. Otherwise a block
  // towards positive x gives 0, and one towards negative z gives a quarter turn, the same
  // convention by which Steering turns the body.
  if (to.x != 0 || to.z != 0) player->SetFacing(std::atan2(-to.z, to.x));
  return {};
}

Result<> SpeedScale(CmdParser& parser) {
  const auto scale = parser.ParseNumber();
  if (!scale) return BadArguments();
  Use<EntityManager>().GetPlayer()->SetSpeedScale(*scale);
  return {};
}

Result<> Panorama(CmdParser& parser) {
  constexpr double kQuarter = math::kPi / 2;
  constexpr scene::Viewport kFaceSize{768, 768};
  struct Direction {
    double yaw;
    double pitch;
  };
  // The order decides the file names: the first face becomes 0.jpg and the last 5.jpg. The first
  // four go round the horizon, and the last two look along the vertical with the yaw of the first,
  // so whoever joins the faces depends on both the order and these angles.
  constexpr std::array<Direction, 6> kFaces = {{{2 * kQuarter, 0},
                                                {-kQuarter, 0},
                                                {0, 0},
                                                {kQuarter, 0},
                                                {2 * kQuarter, -kQuarter},
                                                {2 * kQuarter, kQuarter}}};
  const auto pos = ParsePos(parser);
  if (!pos) return BadArguments();

  // One block above the centre of the given cell, so the position names the block at the viewer's
  // feet rather than at the eyes.
  const math::Vec3 eye = CenterOf(*pos) + math::kAxisY;
  for (std::size_t i = 0; i < kFaces.size(); ++i) {
    // A quarter turn as the field of view, on a square picture, makes neighbouring faces meet at
    // their edges.
    const scene::Camera camera{eye, kFaces[i].yaw, kFaces[i].pitch, kQuarter};
    const gui::Image face = Use<WorldView>().TakeScreenShot(kFaceSize, camera);
    auto saved = face.Save(fs::Resolve(fmt::format("Screen Shots/{}.jpg", i)));
    // The first failure ends the command: faces saved before it stay on disk, and the event below
    // is not sent.
    if (!saved) return saved;
  }
  // Reached only when all six faces are saved. The event is handed to Post instead of being
  // broadcast from within the command.
  Post([] { Use<CodeGlobals>().BroadcastTextEvent("after_generate_panorama"); });
  return {};
}

}  // namespace

void RegisterViewCommands(Lifetime& owner) {
  // show and hide share one handler, told apart by its template argument.
  RegisterInWorld(
      owner, {{"goto", "x y z", "把玩家移到一个位置", Goto},
              {"lookat", "x y z", "让玩家面向一个位置", LookAt},
              {"speedscale", "factor", "设置行走速度", SpeedScale},
              {"fps", "[true|false]", "切换第一人称视角", FirstPerson},
              {"fov", "radians", "设置视野", SetCamera<&CameraController::SetFieldOfView>},
              {"camerayaw", "radians", "设置视角的方向", SetCamera<&CameraController::SetYaw>},
              {"camerapitch", "radians", "设置视角的俯仰", SetCamera<&CameraController::SetPitch>},
              {"cameradist", "blocks", "设置视角的距离", SetCamera<&CameraController::SetDistance>},
              {"show", "tips|keyboard", "显示按键提示或屏幕键盘", ShowTips<true>},
              {"hide", "tips|keyboard", "隐藏按键提示或屏幕键盘", ShowTips<false>},
              {"panorama", "x,y,z", "把全景图的六个面存入 Screen Shots/", Panorama}});
}

}  // namespace tovimar::host
