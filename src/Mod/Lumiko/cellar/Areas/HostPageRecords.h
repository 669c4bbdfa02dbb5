#pragma once

#include <optional>
#include <string>

#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

// The host's own small windows drawn with the education client's templates: each module answers
// the host's "<Page>.PageParams" with a fresh window record of its page. Places and sizes are the
// host's UI pixels, not the design canvas: the host places these windows.

namespace tovimar::lumiko {

/// What sets one record apart; the rest is alike for all of them.
struct HostPageRecord {
  std::string url;
  std::string name;
  bool DestroyOnClose = true;
  std::optional<bool> bToggleShowHide;
  std::optional<bool> bShow;
  bool allowDrag = false;
  std::optional<bool> enable_esc_key;
  bool click_through = false;
  std::optional<int> zorder;
  bool app_key = true;
  std::optional<bool> isTopLevel;
  std::string align = "_ct";
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  /// A bare container without a title bar, placed where x and y say.
  Record ToRecord() const;
};

namespace LumikoInventoryPage {
Record PageParams();
}
namespace LumikoSkinPage {
Record PageParams();
}
namespace LumikoChestPage {
Record PageParams();
}
namespace LumikoEnterTextDialog {
/// The host's own placement is not used.
Record PageParams(const Value& showParams = {});
}  // namespace LumikoEnterTextDialog

namespace LumikoSystemSettingsPage {
inline constexpr char kSwitchOn[] = "lumiko/image/textures/modal/setting_32bits.png#964 595 268 46";
inline constexpr char kSwitchOff[] =
    "lumiko/image/textures/modal/setting_32bits.png#964 476 268 46";
Record PageParams();
/// Gives the switch `name` of the host's settings page the on or the off picture.
void CheckBoxBackground(const Value& page, const Value& name, bool bChecked);
}  // namespace LumikoSystemSettingsPage

namespace LumikoBuilderPage {
/// The host's block chooser, over a shade: a press beside it changes nothing that it covers.
Record PageParams();
}  // namespace LumikoBuilderPage

namespace LumikoMovieText {
Record PageParams();
/// Opens the movie text window; its close tells the host's movie text.
void ShowPage();
}  // namespace LumikoMovieText

/// Answers the host's questions for these pages, under the modules' names, while `owner` lives.
void RegisterHostPageRecords(Lifetime& owner);

}  // namespace tovimar::lumiko
