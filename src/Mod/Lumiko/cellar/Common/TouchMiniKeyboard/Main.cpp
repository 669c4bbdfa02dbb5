/*
 * Answers the host's request for touch controls by bringing up the movement control the user
 * picked, the on-screen keyboard and the action buttons, then takes the keyboard away again in
 * category 8. `Register` hands `show` and `CheckShow` to the host as filter callbacks; both start
 * with `ShowMovement` and differ in when the keyboard goes. `YieldMovement` passes an open page to
 * the controls, and `MovementYields` reads the outcome back from the joystick's container.
 */
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/Main.h"

#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/DirectionKeyboard.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/DirectionRocker.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/FeatKeyboard.h"
#include "Mod/Lumiko/cellar/GUI/Home/LumikoQuickSelectBar.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/runtime/State.h"
#include "host/core/Filters.h"
#include "host/core/LocalData.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko::TouchMiniKeyboard {
namespace {

void ShowMovement() {
  const bool pad = Use<host::LocalData>().LoadLocalData("isDirectionKeyboard", false).IsTruthy();
  // Both are made here on first use, the pad first.
  DirectionKeyboard& keyboard = Use<DirectionKeyboard>();
  DirectionRocker& rocker = Use<DirectionRocker>();
  // One flag drives both calls, so exactly one control is asked to show; an unset preference reads
  // as false and gives the joystick.
  keyboard.show(pad);
  rocker.show(!pad);
  touch::RunCommand("/show keyboard");
}

bool IsCategory8() { return Use<SystemLumiko>().Coursewares["category"].ToInteger() == 8; }

void HideKeyboard() {
  touch::RunCommand("/hide keyboard");
  const Value icon = host::ApplyFilters("TouchVirtualKeyboardIcon");
  if (const Value& close = icon["ShowKeyboard"]; close.IsFunction()) close.Call({false});
}

}  // namespace

void show(const Value& show) {
  if (show != Value(true)) return;
  ShowMovement();
  const SystemLumiko& system = Use<SystemLumiko>();
  // While the home loads, the courseware is not consulted, so category 8 does not take the
  // keyboard away.
  if (system.isLoadingHome) return Use<FeatKeyboard>().show(true);
  if (system.Coursewares.IsNil()) return;
  Use<FeatKeyboard>().show(true);
  // Has to come after `ShowMovement`, whose show command would otherwise bring the keyboard back.
  if (IsCategory8()) HideKeyboard();
}

void CheckShow(const Value& show) {
  if (show != Value(true)) return;
  ShowMovement();
  const auto& info = Use<host::UserRecord>().info;
  // Without a user record the user counts as no employee.
  const bool employee = info && (*info)["is_employee"].ToInteger() == 1;
  if (!employee && !Use<SystemLumiko>().Coursewares.IsNil() && IsCategory8()) HideKeyboard();
  Use<FeatKeyboard>().show(true);
}

void YieldMovement(host::Page& page) {
  if (!touch::IsTouchPlatform()) return;
  Use<DirectionKeyboard>().getContainer()->YieldTo(page);
  Use<DirectionRocker>().getContainer()->YieldTo(page);
  // The own home's building bar along the same bottom edge, as the host's item bar.
  if (LumikoQuickSelectBar* bar = FindModule<LumikoQuickSelectBar>()) bar->YieldTo(page);
}

bool MovementYields() {
  // Asking the joystick alone is enough, because `YieldMovement` makes both movement containers
  // yield to the same page.
  DirectionRocker* rocker = FindModule<DirectionRocker>();
  return rocker && touch::IsTouchPlatform() && rocker->getContainer()->IsYielding();
}

void Register(Lifetime& owner) {
  owner.Keep(Use<host::Filters>().AddFilter("Mod/Lumiko/cellar/Common/TouchMiniKeyboard/Main", [] {
    return Record{{"show", MakeFunction([](Args arguments) { show(arguments[0]); })},
                  {"CheckShow", MakeFunction([](Args arguments) { CheckShow(arguments[0]); })}};
  }));
}

}  // namespace tovimar::lumiko::TouchMiniKeyboard
