#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The chat dialogs of the main screen, one page per channel tab, and the folded chat button that
/// stands for them while they are closed: `Use<MainSceneUIButtons>()`. The dialogs show what the
/// earlier chat channel (`LumikoChatChannel`) has filed, and send through it.
class MainSceneUIButtons {
 public:
  struct Channel {
    std::string_view name;
    int index;
    /// 0 private chat, 1 system notices, 2 world, 3 nearby.
    int channel;
    std::string_view title;
    /// The key of its dialog window, and the window's page.
    std::string_view param;
    std::string_view page;
  };

  static constexpr std::array<Channel, 4> Channels{{
      {"system", 1, 1, "系统", "system_page",
       "Mod/Lumiko/cellar/Common/TouchMiniButtons/dialog/system.html"},
      {"world", 2, 2, "世界", "world_page",
       "Mod/Lumiko/cellar/Common/TouchMiniButtons/dialog/world.html"},
      {"local", 3, 3, "本地", "local_page",
       "Mod/Lumiko/cellar/Common/TouchMiniButtons/dialog/local.html"},
      {"friend", 4, 0, "好友", "friend_page",
       "Mod/Lumiko/cellar/Common/TouchMiniButtons/dialog/friend.html"},
  }};
  static constexpr char kFoldedPage[] =
      "Mod/Lumiko/cellar/Common/TouchMiniButtons/MainUIButtons_dialog_close.html";
  static constexpr char kPageName[] = "MainSceneDialog";
  static constexpr char kFoldedName[] = "MainSceneDialogClose";
  /// How many rows a dialog shows at once.
  static constexpr std::size_t kShownRows = 8;

  /// Answers the chat channel's refresh and the openers' filters for as long as `owner` lives.
  void StaticInit(Lifetime& owner);

  /// With `bshow`, the dialog of the tab `PopIndex` (nothing for a number that names none); else
  /// the folded chat button.
  std::optional<AdaptWindow> show_dialog_ui(bool bshow, const Value& PopIndex = {},
                                            const Value& friendid = {});
  /// Draws the open dialog again; the flag says whether it goes to its newest row.
  void Refresh(std::string_view scrollToEnd);

  std::optional<std::int64_t> FriendId;
  std::string ScrollToEnd = "false";
  /// The open dialog's page; none while no dialog is open.
  std::shared_ptr<host::Page> page() const { return dialog_ ? dialog_->GetPage() : nullptr; }
  /// The tab of the open dialog.
  int CurrentTab() const { return tab_; }

 private:
  void Bind(const std::shared_ptr<host::Page>& page);
  void Fill();
  void Send();
  void CloseDialog();
  static const Channel* TabOf(int index);

  std::optional<AdaptWindow> dialog_;
  std::optional<AdaptWindow> folded_;
  int tab_ = 0;
  /// The first row shown.
  std::size_t start_ = 0;
};

}  // namespace tovimar::lumiko
