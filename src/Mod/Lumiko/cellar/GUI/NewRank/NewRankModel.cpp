/*
 * Builds the leaderboard's fixed menus and keeps the shown rows together with a cached answer in
 * the child menus. Indices travel as texts counted from "1", and each lookup turns one into a list
 * position after a range check. NewRankView reads the menus and writes the shown rows. Create has
 * to run before a lookup can find anything, and FollowUser drops fetched data once the signed-in
 * user has changed.
 */
#include "Mod/Lumiko/cellar/GUI/NewRank/NewRankModel.h"

#include "Mod/Lumiko/cellar/GUI/NewRank/NewRankView.h"
#include "host/core/Translation.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko {
namespace {

RankChildMenu Menu(std::string index, std::string name, std::string text, std::string scope,
                   std::string scopeText, std::optional<std::string> code, std::string formatter) {
  RankChildMenu menu;
  menu.index = std::move(index);
  menu.name = std::move(name);
  menu.text = std::move(text);
  menu.scope = std::move(scope);
  menu.scopeText = std::move(scopeText);
  menu.code = std::move(code);
  menu.scopeFormatter = std::move(formatter);
  return menu;
}

// Text that gives no integer becomes 0, which lies below the first index "1", so the range checks
// of the lookups also refuse unreadable indices.
int Number(const std::string& index) { return Value(index).ToInteger().value_or(0); }

// Children returns a reference, so its empty result needs an object that outlives the call.
const std::vector<RankChildMenu> kNoChildren;

}  // namespace

SelfRank SelfRank::Placeholder() {
  return {.ranking = host::L("未上榜"), .name = "---", .scopeValue = "---", .useFormatter = false};
}

void NewRankModel::Create() {
  // A second build would replace the child menus and lose the answers cached in them.
  if (_init) return;
  _init = true;
  tabList = {{"1", "world", "世界"}, {"2", "friend", "好友"}};
  parentMenuList = {{"1", "game", "竞 技"}, {"2", "family", "家 族"}, {"3", "subject", "专 题"}};
  // Order matters here: lookups go by position and never compare the index field. Parent "2" with
  // child "1" reads childMenuList[1][0], which is weeklyActivity, so the outer lists must follow
  // parentMenuList.
  childMenuList = {
      {Menu("1", "wordRunning", "单词跑酷营", "score", "积分", "parkour", "%4s"),
       Menu("2", "HXStudyTour", "山河游学营", "score", "积分", "monopoly", "%4s"),
       Menu("3", "standTillEnding", "站到最后", "clearCount", "通关次数", "standtoend", "%2s"),
       Menu("4", "climbCloudTower", "登顶云顶塔", "clearTime", "登顶时间", "1", "%2s"),
       Menu("5", "hideAndSeek", "躲猫猫大作战", "winCount", "胜场", "2", "%2s"),
       Menu("6", "DiZhiKanTan", "地质勘探", "score", "勘探积分", "3", "%2s"),
       Menu("7", "ChongWuDuiZhan", "宠物对战", "score", "积分", "4", "%2s")},
      {Menu("1", "weeklyActivity", "周活跃", "activity", "活跃度", std::nullopt, "%4s"),
       Menu("2", "totalActivity", "总活跃", "activity", "活跃度", std::nullopt, "%4s")},
      {Menu("1", "chinese", "国学", "level", "等级", "1", "%2s级"),
       Menu("2", "thinking", "思维", "level", "等级", "2", "%2s级"),
       Menu("3", "language", "语言", "level", "等级", "3", "%2s级"),
       Menu("4", "science", "科学", "level", "等级", "13", "%2s级"),
       Menu("5", "cultural", "人文", "level", "等级", "12", "%2s级"),
       Menu("6", "programming", "编程", "level", "等级", "10", "%2s级")}};
  pageTableData.clear();
  selfRankingData = SelfRank::Placeholder();
  owner_ = Use<host::UserRecord>().id;
}

void NewRankModel::FollowUser() {
  const auto user = Use<host::UserRecord>().id;
  // Signing out counts as a change too, because an empty id differs from a number.
  if (user == owner_) return;
  owner_ = user;
  pageTableData.clear();
  selfRankingData = SelfRank::Placeholder();
  for (auto& children : childMenuList) {
    // The menus themselves stay, so pointers handed out by Child remain valid.
    for (RankChildMenu& child : children) child.cacheData.clear();
  }
}

void NewRankModel::CacheData() {
  const NewRankView& view = Use<NewRankView>();
  CacheData(Number(view.selectedTabIndex), view.selectedParentMenuIndex,
            view.selectedChildMenuIndex, {pageTableData, selfRankingData});
}

void NewRankModel::CacheData(int range, const std::string& parent, const std::string& child,
                             const RankAnswer& answer) {
  RankChildMenu* menu = Child(parent, child);
  if (!menu) return;
  // Assigning the whole map, not adding a key, is what keeps a single range: an answer for range 2
  // drops the one for range 1.
  menu->cacheData = {{range, answer}};
}

const RankMenu* NewRankModel::Tab(const std::string& index) const {
  const int at = Number(index);
  return at >= 1 && at <= static_cast<int>(tabList.size()) ? &tabList[at - 1] : nullptr;
}

const RankMenu* NewRankModel::Parent(const std::string& index) const {
  const int at = Number(index);
  return at >= 1 && at <= static_cast<int>(parentMenuList.size()) ? &parentMenuList[at - 1]
                                                                  : nullptr;
}

const std::vector<RankChildMenu>& NewRankModel::Children(const std::string& parent) const {
  const int at = Number(parent);
  return at >= 1 && at <= static_cast<int>(childMenuList.size()) ? childMenuList[at - 1]
                                                                 : kNoChildren;
}

// The pointer leads into childMenuList itself, so a write through it, as in CacheData, changes the
// stored menu.
RankChildMenu* NewRankModel::Child(const std::string& parent, const std::string& child) {
  const int at = Number(parent);
  if (at < 1 || at > static_cast<int>(childMenuList.size())) return nullptr;
  auto& children = childMenuList[at - 1];
  const int which = Number(child);
  return which >= 1 && which <= static_cast<int>(children.size()) ? &children[which - 1] : nullptr;
}

}  // namespace tovimar::lumiko
