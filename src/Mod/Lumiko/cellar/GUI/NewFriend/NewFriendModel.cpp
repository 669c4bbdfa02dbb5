/*
 * Keeps the signed-in user's friends, blocked users and applications in memory, built from the
 * service's answers and edited in place between fetches. An answer goes through Rebuild, which
 * converts each record with FriendRow::From, sorts, trims and only then replaces the old list. The
 * methods that read or change a list call FollowUser first, so rows of a previous account are gone
 * before they can be used. Rows are removed by id or by friend_id, while membership is judged by
 * friend_id alone.
 */
#include "Mod/Lumiko/cellar/GUI/NewFriend/NewFriendModel.h"

#include <algorithm>

#include <fmt/format.h>

#include "Mod/Lumiko/helper/Utils.h"
#include "engine/core/Text.h"
#include "engine/runtime/Time.h"
#include "host/core/Translation.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko {
namespace {

// A missing or unreadable number becomes 0.
std::int64_t Int(const Value& value) { return value.ToInteger().value_or(0); }

/// `field` when the record has it, else the fallback.
std::string TextOr(const Value& record, std::string_view field, std::string_view fallback) {
  const Value& value = record[field];
  return value.IsNil() ? std::string(fallback) : value.TextOr();
}

/// Seconds divided by `unit`, rounded up.
std::int64_t CeilDiv(std::int64_t value, std::int64_t unit) {
  // 61 seconds by 60 gives 2, and 60 gives 1. Zero or less gives 0, which covers a time ahead of
  // the device's clock.
  return value <= 0 ? 0 : (value + unit - 1) / unit;
}

bool Names(const std::vector<FriendRow>& rows, const Value& userId) {
  const auto id = userId.AsInteger();
  return id &&
         std::ranges::any_of(rows, [&](const FriendRow& row) { return row.friend_id == *id; });
}

// Rows are collected aside and moved into place at the end, so a single malformed record rejects
// the whole answer without touching the list. A filter of -1 keeps every record.
bool Rebuild(std::vector<FriendRow>& into, const Value& list, FriendRow::Source source,
             std::size_t limit, std::int64_t filter = -1) {
  if (!list.IsList()) return false;
  std::vector<FriendRow> rows;
  for (const Value& record : list.Items()) {
    if (!record.IsRecord()) return false;
    // The answer's own flag decides, so a record without one is neither online nor offline here.
    const Value& online = record["is_online"];
    if (filter == 0 && online != Value(false)) continue;
    if (filter == 1 && online != Value(true)) continue;
    rows.push_back(FriendRow::From(record, source));
  }
  NewFriendModel::Order(rows);
  // Trimming must follow the sort: of 250 friends with a limit of 200, the 50 dropped are the last
  // in order, offline rows before online ones.
  if (rows.size() > limit) rows.resize(limit);
  into = std::move(rows);
  return true;
}

std::optional<FriendRow> Take(std::vector<FriendRow>& rows, std::int64_t id) {
  const auto found = std::ranges::find(rows, id, &FriendRow::id);
  if (found == rows.end()) return std::nullopt;
  // The row is moved out first because erase destroys the element and invalidates the iterator.
  FriendRow row = std::move(*found);
  rows.erase(found);
  return row;
}

}  // namespace

// The source decides which field names the other user. An application with id 12 and user_id 7
// gives id 12 and friend_id 7; a search result with id 7 gives 7 for both.
FriendRow FriendRow::From(const Value& record, Source source) {
  const bool friendOrSearch = source == Source::Friend || source == Source::Search;
  FriendRow row;
  row.id = Int(record["id"]);
  row.no = friendOrSearch ? TextOr(record, "no", "000000") : record["no"].TextOr();
  row.friend_id = Int(record[source == Source::Apply    ? "user_id"
                             : source == Source::Search ? "id"
                                                        : "friend_id"]);
  row.nickname = record["nickname"].TextOr();
  // Only friend rows get a default gender; elsewhere a missing one stays nil.
  row.gender = source == Source::Friend && record["gender"].IsNil() ? Value(1) : record["gender"];
  row.head = record["avatar_url"].TextOr();
  row.is_online = record["is_online"].AsBool().value_or(false);
  row.last_time = record["last_login_at"].TextOr();
  row.user_house_id = Int(record["user_house_id"]);
  row.user_level = record["user_level"];
  return row;
}

Record FriendRow::ToRecord() const {
  return {{"id", id},
          {"no", no},
          {"friend_id", friend_id},
          {"nickname", nickname},
          {"gender", gender},
          {"head", head},
          {"is_online", is_online},
          {"last_time", last_time},
          {"user_house_id", user_house_id},
          {"user_level", user_level}};
}

void NewFriendModel::Create() {
  if (created_) return;
  created_ = true;
  friends_.clear();
  blacks_.clear();
  applies_.clear();
  filter_ = -1;
  selected_menu = 1;
}

// Compares the current user with the one the lists belong to and does nothing while they match.
// The show-state filter survives a change of user.
void NewFriendModel::FollowUser() {
  const auto user = Use<host::UserRecord>().id;
  if (user == owner_) return;
  owner_ = user;
  friends_.clear();
  blacks_.clear();
  applies_.clear();
  MaxFriendNum.reset();
  searched_data.reset();
  selected_menu = 1;
}

void NewFriendModel::clearCache(std::int64_t index) {
  FollowUser();
  if (index == 1) return friends_.clear();
  if (index == 2) return applies_.clear();
  blacks_.clear();
}

// Returns the live list, not a copy: a later update, deletion or change of user alters it, so
// don't hold iterators across such calls.
const std::vector<FriendRow>& NewFriendModel::GetFriendList() {
  FollowUser();
  return friends_;
}
const std::vector<FriendRow>& NewFriendModel::GetBlackList() {
  FollowUser();
  return blacks_;
}
const std::vector<FriendRow>& NewFriendModel::GetApplyList() {
  FollowUser();
  return applies_;
}

// Index 0 and indexes past the end give null. The pointer is good only until the friend list
// changes.
const FriendRow* NewFriendModel::GetFriendListIndex(std::size_t i) {
  FollowUser();
  return i >= 1 && i <= friends_.size() ? &friends_[i - 1] : nullptr;
}

bool NewFriendModel::HasFriend(const Value& userId) {
  FollowUser();
  return Names(friends_, userId);
}

bool NewFriendModel::HasBlack(const Value& userId) {
  FollowUser();
  return Names(blacks_, userId);
}

// The friend payload wraps its list in "data" beside the limit, unlike the other two, which are
// the list itself. The filter is applied here, so a new show state takes effect at the next fetch.
bool NewFriendModel::UpadteFriendList(const Value& payload) {
  FollowUser();
  if (!payload.IsRecord()) return false;
  if (!Rebuild(friends_, payload["data"], FriendRow::Source::Friend, kMaxFriends, filter_)) {
    return false;
  }
  // Set only once the list was accepted; a limit that is no integer leaves it empty.
  MaxFriendNum = payload["user_friends_limit"].ToInteger();
  return true;
}

bool NewFriendModel::UpadteBlackList(const Value& list) {
  FollowUser();
  return Rebuild(blacks_, list, FriendRow::Source::Black, SIZE_MAX);
}

bool NewFriendModel::UpdateApplyList(const Value& list) {
  FollowUser();
  return Rebuild(applies_, list, FriendRow::Source::Apply, kMaxApplications);
}

// Duplicates are told by friend_id, because a row coming from an application carries that
// application's id. The new row goes to the end, without sorting.
void NewFriendModel::AddFriend(const FriendRow& row) {
  FollowUser();
  if (std::ranges::find(friends_, row.friend_id, &FriendRow::friend_id) != friends_.end()) return;
  FriendRow added = row;
  // Counted as offline until the list is fetched again.
  added.is_online = false;
  friends_.push_back(std::move(added));
}

void NewFriendModel::AddBlack(const FriendRow& row) {
  FollowUser();
  if (std::ranges::find(blacks_, row.friend_id, &FriendRow::friend_id) != blacks_.end()) return;
  blacks_.push_back(row);
}

void NewFriendModel::DeleteFriend(std::int64_t id) {
  FollowUser();
  std::erase_if(friends_, [id](const FriendRow& row) { return row.id == id; });
}

void NewFriendModel::DeleteFriendByUser(std::int64_t userId) {
  FollowUser();
  std::erase_if(friends_, [userId](const FriendRow& row) { return row.friend_id == userId; });
}

// Hands back the removed row so that the caller can add it to the friends or the black list;
// nothing comes back when no row has that id.
std::optional<FriendRow> NewFriendModel::DeleteApply(std::int64_t id) {
  FollowUser();
  return Take(applies_, id);
}

std::optional<FriendRow> NewFriendModel::DeleteBlack(std::int64_t id) {
  FollowUser();
  return Take(blacks_, id);
}

void NewFriendModel::SetSearchFriend(const Value& user) {
  FollowUser();
  searched_data = FriendRow::From(user, FriendRow::Source::Search);
}

// Times are compared as text, which matches time order only while they are zero-padded with the
// largest unit first. Within a group an empty time sorts last, and equal rows keep the service's
// order.
void NewFriendModel::Order(std::vector<FriendRow>& rows) {
  std::ranges::stable_sort(rows, [](const FriendRow& a, const FriendRow& b) {
    if (a.is_online != b.is_online) return a.is_online;
    return a.last_time > b.last_time;
  });
}

std::optional<std::int64_t> NewFriendModel::TranslateTime(std::string_view text) {
  return Utils::ReadDateTime(text);
}

// Each unit is rounded up from the one before: 3601 seconds become 61 minutes and then 2 hours.
// Exactly 7 days still reads as 7 days, while one second more becomes 8 and falls through to the
// last text.
std::string NewFriendModel::GetOfflineTimeStr(std::string_view text) {
  const auto then = TranslateTime(text);
  if (!then) return {};
  const std::int64_t minutes = CeilDiv(UnixTime() - *then, 60);
  if (minutes < 60) return host::L("{}分钟前", minutes);
  const std::int64_t hours = CeilDiv(minutes, 60);
  if (hours < 24) return host::L("{}小时前", hours);
  const std::int64_t days = CeilDiv(hours, 24);
  if (days < 8) return host::L("{}天前", days);
  return host::L("很久很久前");
}

}  // namespace tovimar::lumiko
