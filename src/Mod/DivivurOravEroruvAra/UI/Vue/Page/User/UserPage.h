#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Mod/DivivurOravEroruvAra/UI/Vue/Page/User/ProjectPager.h"
#include "Mod/DivivurOravEroruvAra/UI/Vue/Scope.h"
#include "engine/core/Lifetime.h"

namespace tovimar::script {
class Table;
}

namespace tovimar::ruz::ui {

/// The controller of the page that shows one user of the platform. Its data lies in the window's
/// global scope, and its functions in the window's globals, which own it.
class UserPage {
 public:
  /// Sets up the globals of a window that is about to be shown. They name the user by `userId` or
  /// `username`; the template then calls `LoadUserInfo`.
  static void Install(const std::shared_ptr<script::Table>& globals);

  explicit UserPage(const ScopePtr& data);

  void LoadUserInfo();
  void NextPageProjectList() { pager_->NextPage(); }
  void SetProjectListType(const Value& type);
  /// Changes the mark at once, and keeps it whatever the platform answers.
  void SetFavorite(const Value& projectId, bool favorite);
  List GetAllAssets();
  List GetAvatarItems(const std::string& category);
  /// On the user's own page: dresses the player, and stores that in the profile.
  void WearAvatar(const std::string& asset, const std::string& skin, const Value& goodsItemId);
  void UpdatePlayerEntityInfo();

 private:
  /// Nil once the page's data is gone.
  Value Get(const char* key) const;
  void Set(const Record& values) const;
  void TakeSignedInUser() const;
  Record WhoIsShown() const;
  void RequestUser();
  void OnUser(const host::wevora::Answer& answer);
  void RequestHonors(const Value& userId);
  void RequestFollowState(const Value& userId);

  std::weak_ptr<Scope> data_;
  /// Of the profile, to be written back. A scope would not tell an empty list from an empty record.
  Value extra_;
  std::optional<ProjectPager> pager_;
  Lifetime lifetime_;
};

}  // namespace tovimar::ruz::ui
