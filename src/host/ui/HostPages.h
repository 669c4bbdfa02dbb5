#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/core/Value.h"
#include "host/ui/Page.h"

// The host's small windows whose look a mod may give. Each asks the filter "<Page>.PageParams" for
// its window record before it opens, keeps its own logic, and fills the template that the record
// names; the controls of its own template are the ones that a replacement must have too.

namespace tovimar::host {

/// The desktop's application key, which window records carry as `app_key`.
inline constexpr char kAppKey[] = "Tovimar.Desktop";
/// The window-frame style of a bare container, without title bar or border.
inline constexpr char kContainerStyle[] = "container";

/// A window record as mods write it: `url`, `name`, `align` ("_ct", "_ctt", "_fi"...), `x`, `y`,
/// `width`, `height`, `zorder`, `allowDrag`, `click_through`, `isTopLevel`, `enable_esc_key`,
/// `shade` (a colour) and `bToggleShowHide`; what it lacks is taken from `defaults`.
PageParams ParamsOfWindowRecord(const Value& record, PageParams defaults);

/// The window-frame command (kWindowFrameCommand): a record without `align` is placed from the
/// screen's top left. The frame keys of the platform (`isShowTitleBar`, `style`,
/// `DestroyOnClose`, `directPosition`, `cancelShowAnimation`, `app_key`) change nothing here:
/// every window is a bare container that is destroyed when it closes.
Result<> ShowWindowFrame(Record& settings);

/// Opens the window of a host page with the record that "<filterName>.PageParams" answers for
/// `arguments`, or with `defaults` when no mod answers with a record.
std::shared_ptr<Page> ShowHostPage(std::string_view filterName, PageParams defaults,
                                   Args arguments = {});

/// On and off switches of the camera and the mouse. Each switch asks the filter
/// "SystemSettingsPage.CheckBoxBackground" (page, name, on) to draw it; unless a mod answers false
/// the page shows the plain check state.
namespace SystemSettingsPage {
inline constexpr char kPageName[] = "SystemSettingsPage.ShowPage";
void ShowPage();
}  // namespace SystemSettingsPage

/// The nine slots of the item bar; a click puts that slot in the hand. "E" opens and closes it.
namespace InventoryPage {
inline constexpr char kPageName[] = "InventoryPage.ShowPage";
void ShowPage();
}  // namespace InventoryPage

/// The ready-made avatars; a click dresses the player, now and in later worlds.
namespace SkinPage {
inline constexpr char kPageName[] = "SkinPage.ShowPage";
void ShowPage();
}  // namespace SkinPage

/// The player's chest: stacks kept aside, which a click swaps with the one in the hand.
namespace ChestPage {
inline constexpr char kPageName[] = "ChestPage.ShowPage";
void ShowPage();
}  // namespace ChestPage

/// A question with a text box. `done` gets what was typed, or nothing when the window is closed
/// otherwise; `placement` is the caller's own record, which a mod may ignore.
namespace EnterTextDialog {
inline constexpr char kPageName[] = "EnterTextDialog.ShowPage";
void ShowPage(const std::string& question, std::function<void(std::optional<std::string>)> done,
              const Value& placement = {});
}  // namespace EnterTextDialog

/// The subtitles of a playing movie, over the whole screen. A mod may open the window itself
/// through the filter "MovieText.ShowPage" (answering true), and calls OnClose when it closes.
namespace MovieText {
inline constexpr char kPageName[] = "MovieText.ShowPage";
/// Shows the line, opening the window first when it is not open; "" closes it.
void SetText(const std::string& line);
void ShowPage();
/// The window is gone: the next line opens it again.
void OnClose();
}  // namespace MovieText

}  // namespace tovimar::host
