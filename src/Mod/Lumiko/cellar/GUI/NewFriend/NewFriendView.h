#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/NewFriend/NewFriendModel.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"

namespace tovimar::lumiko {

/// The friend window with its three tabs, the add-friend window and the friend menu:
/// `Use<NewFriendView>()`. Lists and requests belong to NewFriendModel and NewFriendController;
/// this keeps only the windows, the loading mark and the row that the menu acts on.
class NewFriendView {
 public:
  static constexpr char kFriendPage[] = "Mod/Lumiko/cellar/GUI/NewFriend/NewFriendView.html";
  static constexpr char kAddFriendPage[] = "Mod/Lumiko/cellar/GUI/NewFriend/NewFriendAddView.html";
  static constexpr char kFriendPopPage[] = "Mod/Lumiko/cellar/GUI/NewFriend/NewFriendPopView.html";

  /// The HUD's friend button and the after-sign-in calls, for as long as `owner` lives.
  static void Init(Lifetime& owner);

  /// First call only.
  void Create();
  /// Shows the tab that the model's `selected_menu` names: empty first, then as loaded.
  void ShowWindowPage(bool needRefresh);
  /// Ends the loading state and fills the friend window again.
  void FlushView(bool only_refresh_grid);
  void RefreshPage() const;
  void CloseWindowPage();

  void DeleteFriend(const FriendRow& row);
  void AddRequest(const FriendRow& row);
  void DeleteRequest(const FriendRow& row);
  void BlackRequest(const FriendRow& row);
  void AddAllRequest();
  void DeleteAllRequest();
  void AddBlack(const FriendRow& row);
  void DeleteBlack(const FriendRow& row);

  void ShowAddFriendPage();
  void SearchFriend(const std::string& keyword);
  void AddFriend(const FriendRow& row);
  void CloseAddFriendPage();

  void ShowFriendMenuPage(const FriendRow& row);
  void CloseFriendMenuPage();
  void PopUpDeleteFriendTip(const FriendRow& row);
  void PopUpDeleteBlackTip(const FriendRow& row);

  /// The three windows' settings, by "FriendPage", "AddFriendPage" and "FriendPopPage"; `Create`
  /// fills them.
  std::map<std::string, ShowRecord, std::less<>> DefaultUIPos;
  bool IsInited = false;
  bool isLoading = false;
  std::optional<FriendRow> friendMenuData;
  std::optional<AdaptWindow> popui;
  std::optional<AdaptWindow> addFriendPage;
  std::optional<AdaptWindow> friendMenuPage;

 private:
  void OnInit(const std::shared_ptr<host::Page>& page);
  void FillFriendPage(host::Page& page);
  void FillAddPage(host::Page& page) const;
  void FillMenuPage(host::Page& page) const;
  /// The row of that id in the list of the tab shown, as a copy.
  std::optional<FriendRow> RowOf(const Value& id, std::int64_t tab);

  std::weak_ptr<host::Page> stored_;
  /// The tabs whose last load did not come.
  std::set<std::int64_t> missing_;
  /// While the page says that its tab's list did not come.
  api::AskWhileOpen askAgain_;
  std::shared_ptr<int> alive_ = std::make_shared<int>();
};

}  // namespace tovimar::lumiko
