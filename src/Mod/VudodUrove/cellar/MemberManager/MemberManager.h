#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Mod/VudodUrove/store/Ids.h"
#include "engine/core/Lifetime.h"

namespace tovimar::vudod {

/// The members of the entered world's project and the requests to join it: `Use<MemberManager>()`.
/// Whether the user may see or change them is for the platform to say.
class MemberManager {
 public:
  static constexpr char kPageName[] = "Mod.VudodUrove.MemberManager";
  static constexpr char kApplyPageName[] = "Mod.VudodUrove.MemberManager.Apply";

  void Show();
  static void GetApplyList();
  static void GetMembers();
  static void HandleApply(Id applyId, bool isAllow);
  static void RemoveUser(Id memberId);
  /// Adds all of them, or none if a name is unknown. False without a project or a name, and while
  /// another batch is being checked.
  bool AddUsers(std::vector<std::string> usernames);

  static void ShowApply();
  static void Apply(std::string_view message);

 private:
  struct Batch {
    ProjectId projectId;
    std::vector<std::string> usernames;
    std::vector<UserId> userIds;
  };

  void CheckNextName(Batch batch);

  bool checkingBatch_ = false;
  Lifetime lifetime_;
};

}  // namespace tovimar::vudod
