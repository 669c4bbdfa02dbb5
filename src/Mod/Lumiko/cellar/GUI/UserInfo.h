#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/ProfileAnswer.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The pieces of `text` between occurrences of `split_char`, empty ones included; a text without
/// it is one piece.
std::vector<std::string> split(std::string_view text, char split_char);

/// The older personal centre: one full-screen window with the profile of the signed-in user or of
/// another, the subject levels and the backpack, and for the signed-in user the dress-up tab:
/// `Use<UserInfoPage>()`. The nickname dialog, the avatar chooser, the title page and the parent
/// binding write some of its fields and refresh its windows.
class UserInfoPage {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/UserInfo.html";
  static constexpr char kSettingPage[] = "Mod/Lumiko/cellar/GUI/Profile/UserSetting.html";

  struct Tab {
    std::string text;
    std::string name;
  };

  /// The profile as the window shows it; the defaults are what it shows without one.
  struct Profile {
    std::string name;
    /// In writing, as the window shows it.
    std::string id;
    std::string no;
    /// 1 male, 2 female, else unknown.
    std::int64_t gender = 0;
    std::string avatar;
    std::string schoolname;
    std::string titleName;
    std::string created_at;
    ProfileLevel self_level;
    /// The days of the user's career, in writing.
    std::string day;
    ProfileMoney money;
  };

  UserInfoPage();

  /// Opens on the tab `PageIndex` for the user `id` (nil or "" the signed-in user) once the
  /// profile has come, showing the model `mainasset` or the signed-in user's avatar.
  void ShowPage(const Value& PageIndex = {}, const Value& bShow = {}, const Value& id = {},
                const Value& mainasset = {});
  void ChooseTab(const Value& index);
  /// Fetches the profile of `id`; with `show` the window opens afterwards, whatever the answer.
  void GetUserInfo(const Value& id, bool show);
  /// Fetches the subject levels and opens the window.
  void InitWindow();
  /// The backpack, waiting for it; nothing unless the answer's code is 200.
  std::optional<List> GetItemInfo(std::string_view params = {});
  /// As the ESC menu's icons.
  static std::string GetIcon(const Value& type, std::string_view name);
  /// The settings popup, which the newer centre opens over itself at its own z-order.
  void ShowSettingPopup(int zorder = 30);
  /// The signed-in user's tabs: the profile alone while the app's market reviews it.
  static std::vector<Tab> getHuaweiNav();
  void OnInit();
  void OneTimeInit();
  void OnClickBlock(const Value& /*block_id*/) {}

  const std::vector<Tab>& Tabs() const { return isSelf ? tab_ds_self : tab_ds_other; }
  /// The signed-in user's name and gender changed: the window shows them when it shows that user.
  void SelfRenamed(const std::string& name);
  /// The window and its settings popup, those that are shown, drawn anew.
  void RefreshShown() const;
  /// The operations by name ("Mod.Lumiko.UserInfoPage.ShowPage"), for as long as `owner` lives.
  static void Register(Lifetime& owner);

  std::vector<Tab> tab_ds_self;
  std::vector<Tab> tab_ds_other{{"档案", "Info"}};
  std::int64_t tab_ds_index = 1;
  std::string tab_ds_name = "Info";
  bool isSelf = true;
  Value curID;
  bool bForceHide = false;
  std::string mainasset;
  Profile profile;
  /// The last profile asked for did not come: the window says so instead of its figures.
  bool profileMissing = false;
  Value props;
  std::optional<AdaptWindow> MainUI;
  std::optional<AdaptWindow> ShowSettingPopupUI;
  bool is_inited = false;

  // Written by the parent binding.
  /// 1 bound, 0 not.
  int is_bind = 0;
  /// The parent's WeChat nickname, or "未绑定微信".
  std::string eldership = "未绑定微信";
  Value wechat_bind_reward;

 private:
  void Fill(host::Page& page) const;
  void FillSetting(host::Page& page) const;
  void BindMain(host::Page& page);
  void ShowDressUp(host::Page& page);
  void TakeProfile(const Value& data);
  /// Asks again for what did not come while the window is open.
  void AskAgainForWhatIsMissing();

  /// Counts the openings: an answer that an earlier opening asked for is dropped.
  std::uint64_t opening_ = 0;
  /// Whose profile `profile` holds: a new user shown starts from the defaults.
  std::optional<std::string> shownUser_;
  Lifetime lifetime_;
  api::WhenServiceBack again_;
};

}  // namespace tovimar::lumiko
