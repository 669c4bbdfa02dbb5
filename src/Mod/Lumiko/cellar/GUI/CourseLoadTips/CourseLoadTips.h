#pragma once

#include <cstdint>
#include <optional>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/math/Vector.h"

namespace tovimar::lumiko {

/// After a course world has loaded: clears the task-settlement totals and offers to go on from
/// the position of the user's last learn record of that course: `Use<CourseLoadTips>()`.
class CourseLoadTips {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/CourseLoadTips/CourseLoadTips.html";

  /// Listens to every world load, once however often it is called.
  void StaticInit(Lifetime& owner);
  void OnWorldLoaded();
  /// Fractional block coordinates of a position in world coordinates.
  static math::Vec3 ConvertWorldPosToPlayerPos(double world_x, double world_y, double world_z);
  void ShowPage();
  void CloseWindow();
  /// Moves the player to the stored position and closes the page.
  void Continue();

  /// The world position of the last record shown; none when it gave no whole position.
  std::optional<math::Vec3> world_position;
  AdaptWindow popui;

 private:
  bool connected_ = false;
  /// Counts the worlds loaded and left: a learn record answered after the course's world was left
  /// (or loaded again) belongs to a world that is no longer there.
  std::uint64_t loads_ = 0;
  Lifetime lifetime_;
};

}  // namespace tovimar::lumiko
