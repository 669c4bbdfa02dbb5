#pragma once

#include <cstdint>
#include <memory>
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

/// The personal centre, `Use<NewUserInfo>()`: one full-screen window with tabs that shows the
/// signed-in user's own centre, or the card of another user by id. It owns the window, the tab
/// choice and all that the Profile tab shows: profile, subject levels, titles and homeland. Each
/// tab is a page of its own in the window's slot "tab".
///
/// Every answer belongs to the opening and the user that asked for it: an answer that comes after
/// the window was opened again is dropped, and only an answer about the signed-in user writes the
/// user record.
class NewUserInfo {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/NewUserInfo.html";
  static constexpr char kTabSlot[] = "tab";

  struct Tab {
    std::string text;
    std::string name;
  };

  /// What loading the module does: the own tab list, the "ruz" handler and the window's entries
  /// for the HUD, the chat and the other tabs.
  static void Register(Lifetime& owner);

  /// `id` nil or "" is the signed-in user; `mainasset` nil is that user's own model.
  void ShowPage(const std::string& name = "Profile", bool bShow = true, const Value& id = {},
                const Value& mainasset = {});
  void ClosePage();
  void RefreshPage() const;
  void ChooseTab(const std::string& name);
  void GetUserInfo(const Value& id);
  void RequestLevelData(const Value& id);
  void RequestTitleData();
  void RequestChangeTitle(std::int64_t id);
  void RequestHomelandData(const Value& house_id, bool self);
  void ShowSettingPopup();
  /// The own centre's tabs: the Profile tab alone while an app market reviews the client.
  static std::vector<Tab> getHuaweiNav();
  /// The tabs of the centre shown now.
  const std::vector<Tab>& Tabs() const { return isSelf ? tab_ds_self : tab_ds_other; }
  /// The model that the centre shows: on another user's card what that user wears, once known.
  std::string ShownAsset() const;
  /// The tab's page in the window, while both are open.
  std::shared_ptr<host::Page> TabPage() const;

  Value curID;
  bool isSelf = true;
  bool bForceHide = false;
  std::string tab_ds_name = "Profile";
  std::vector<Tab> tab_ds_self;
  std::vector<Tab> tab_ds_other{{"档案", "Profile"}};
  std::string mainasset;
  std::optional<AdaptWindow> MainUI;
  std::optional<AdaptWindow> ShowSettingPopupUI;
  std::weak_ptr<host::Page> pageCtrl;

  // The profile, from the profile request; `name` to `house` are cleared as each is sent.
  /// The nickname, else the user's number; none until a profile has come.
  std::optional<std::string> name;
  std::optional<std::int64_t> id;
  std::string no;
  /// 1 male, 2 female, else not said.
  std::int64_t gender = 0;
  std::string avatar;
  std::string schoolname;
  std::string titleName;
  ProfileLevel self_level;
  /// The days of the user's career, in writing.
  std::optional<std::string> day;
  Value house = Record{};
  Value skinData;
  std::string created_at;
  ProfileMoney money;

  List levelList;
  List titleList;
  Value currentTitle;
  std::optional<std::string> homelandCover;
  Value homelandSocial;
  /// Why the service would not give the shown home's data (it is not open, say); empty when it
  /// gave them or did not answer.
  std::string homelandRefusal;

  /// Which of the Profile tab's parts did not come: the tab says so in their place instead of
  /// showing empty figures.
  struct Missing {
    bool profile = false;
    bool levels = false;
    bool titles = false;
    bool homeland = false;
    bool Any() const { return profile || levels || titles || homeland; }
  };
  Missing missing;

 private:
  /// A part that found no service: marked missing and asked for again while the Profile tab is
  /// open, once the service answers.
  void Missed(bool& part, int status);
  void AskAgainForWhatIsMissing();
  void OnRuzMessage(const Value& message);
  void OnInit(const std::shared_ptr<host::Page>& page);
  void Fill(host::Page& page) const;
  void ShowTabPage();
  /// Forgets what was shown of another user.
  void ForgetShownUser();
  /// Whose centre an opening shows: "self:<id>" or the other user's id.
  std::string ShownUser() const;
  bool Current(std::uint64_t opening) const { return opening == opening_; }

  std::uint64_t opening_ = 0;
  std::string shownUser_;
  api::WhenServiceBack again_;
};

/// "2021-03-05 10:20:30" as "2021 年 03 月 05 日"; empty for anything else.
std::string FormatJoinDate(std::string_view dateTime);

}  // namespace tovimar::lumiko
