#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"
#include "engine/runtime/Timer.h"

namespace tovimar::lumiko {

/// The console after the sign-in: the StartLearning page, from which the user enters the first
/// course world and starts what lives for the signed-in time, or signs out: `Use<UserConsole>()`.
class UserConsole {
 public:
  static constexpr char kStartLearning[] = "Mod/Lumiko/cellar/UserConsole/StartLearning.html";
  static constexpr char kBeginnerGuide[] = "Mod/Lumiko/cellar/UserConsole/BeginnerGuide.html";
  static constexpr char kGuide[] = "Mod/Lumiko/cellar/UserConsole/Guide.html";
  /// The worlds that are entered with their commands kept in step.
  static constexpr std::int64_t kSyncedWorlds[] = {1, 50001};

  struct Button {
    std::string url;
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    std::string name;
    bool bShow = true;
  };

  /// Answers the operations that the host hooks ask by name, for as long as `owner` lives.
  static void Init(Lifetime& owner);

  /// A role made just now is welcomed; one that existed is welcomed back.
  void ShowPage(bool newRole = false);
  /// After every world load: StartLearning and the sign-in background close.
  void ClosePage();
  void CourseEntry();
  void Logout();
  /// The main hall's world id.
  static constexpr std::int64_t kHallWorld = 1;
  /// The first step of every way out of the account: the world is left while the token is still
  /// there, so that the stay in it is logged as this user's.
  static void LeaveWorld();
  void ShowBeginnerPage();
  void ShowGuidePage();

  /// "/ruz connect -app=Lumiko" for a whole-number id, with "-isSyncCmd" for the synced worlds when
  /// `sync` allows it. Anything else is refused with "获取入口世界失败": such text could add
  /// options.
  static bool Connect(const Value& worldId, bool sync = true);

  std::vector<Button> category_right;
  bool BeginnerGuideFlag = false;
  Timer guideTimer;

 private:
  void EnterWorld();
  void StartServices();

  AdaptWindow page_;
  Lifetime lifetime_;
};

}  // namespace tovimar::lumiko
