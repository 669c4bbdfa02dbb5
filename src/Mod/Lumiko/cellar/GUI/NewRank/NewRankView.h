#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

struct RankMenu;
struct RankChildMenu;

/// The leaderboard page: `Use<NewRankView>()`. It keeps the selection (range, parent menu,
/// child menu, as index texts), the loading flag and the window; menus, rows and requests are
/// NewRankModel's and NewRankController's. Every operation but `Create` waits for the first
/// `Create`.
class NewRankView {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/NewRank/NewRankView.html";

  /// "NewRankView.ShowWindowPage" (after a `Create`) and the HUD's leaderboard button, while
  /// `owner` lives.
  static void Register(Lifetime& owner);

  /// Resets the selection to "1", "1", "1" and the loading flag on every call.
  void Create();
  /// Both arguments or neither: whole numbers from 1 naming a parent menu and its child.
  void ShowWindowPage(const Value& parentType = {}, const Value& childType = {});
  void CloseWindowPage();
  void OnInit(const std::shared_ptr<host::Page>& page);
  void RefreshPage() const;
  void LoadingPage();
  void UpdateTableData();
  const RankMenu* GetSelectedTabItem() const;
  const RankMenu* GetSelectedParentMenuItem() const;
  const RankChildMenu* GetSelectedChildMenuItem() const;
  bool isCurrentTabShow() const;
  void OnTabClick(const Value& name, const Value& target = {});
  void onParentMenuClick(const Value& name, const Value& target = {});
  void onChildMenuClick(const Value& name, const Value& target = {});

  std::string selectedTabIndex = "1";
  std::string selectedParentMenuIndex = "1";
  std::string selectedChildMenuIndex = "1";
  bool isLoading = false;
  bool isInited = false;
  struct {
    ShowRecord rankPage;
  } defaultUIPos;
  std::optional<AdaptWindow> ui;

 private:
  void Fill(host::Page& page) const;
  std::weak_ptr<host::Page> page_;
  /// Whether the board shown did not come.
  bool rankMissing_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>();
};

}  // namespace tovimar::lumiko
