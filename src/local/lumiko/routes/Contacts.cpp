/*
 * Serves the contact routes from the tables `contacts`, `contactBlocks` and `friendApplications`.
 * Handlers resolve the caller, check with Require, and only then write, so the lines after a check
 * count on its condition. Apply leaves a pending application; HandleOne and HandleAll pass it to
 * Handle, which stores the outcome and goes on to Befriend or Block. The lists share ContactRow,
 * so that they give the other user in one shape. Befriend and Unfriend write and delete both sides
 * together, and the other code relies on that symmetry.
 */
#include "engine/runtime/Time.h"
#include "local/lumiko/Answers.h"
#include "local/lumiko/Chat.h"
#include "local/lumiko/Users.h"
#include "local/lumiko/routes/Routes.h"
#include "local/lumiko/routes/SocialRows.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

// Friends, friend applications and blocks. A friendship is two rows of `contacts`, one for each
// side, so each user's list has contact ids of its own; an application is answered by its
// receiver; a block is one-sided and ends the friendship. Rows carry the other user both flat and
// as the nested record `friend` (or `user` for an application), which older clients read.

namespace tovimar::local::lumiko::routes {
namespace {

// Apply compares it with the applicant's own rows, and Friends sends it to the client as
// `user_friends_limit`.
constexpr std::int64_t kFriendLimit = 200;
// The states of `friendApplications.status`. Apply writes 0; the others arrive from the client as
// `status` and are stored as they come, so a row can also hold 3.
constexpr std::int64_t kPending = 0;
constexpr std::int64_t kAccept = 1;
constexpr std::int64_t kRefuse = 2;
constexpr std::int64_t kRefuseAndBlock = 3;

// One direction is enough to ask, since both rows of a friendship come and go together.
bool AreFriends(std::int64_t user, std::int64_t other) {
  return Db().Has("SELECT 1 FROM contacts WHERE userId = ? AND friendId = ?", {user, other});
}

// The order of arguments matters, for a block has one side: HasBlocked(5, 9) asks whether 5 shut
// out 9, and says nothing of the reverse.
bool HasBlocked(std::int64_t user, std::int64_t other) {
  return Db().Has("SELECT 1 FROM contactBlocks WHERE userId = ? AND blockedId = ?", {user, other});
}

// For 5 and 9 this inserts (5, 9) and then (9, 5). OR IGNORE passes over a row that would break a
// uniqueness constraint instead of failing the request.
void Befriend(std::int64_t a, std::int64_t b) {
  for (const auto& [user, other] : {std::pair{a, b}, std::pair{b, a}}) {
    Db().Run("INSERT OR IGNORE INTO contacts(userId, friendId, createdAt) VALUES (?, ?, ?)",
             {user, other, IsoTime(UnixTime())});
  }
}

// Takes the pair in either order. Where no friendship exists it deletes nothing and does not fail,
// which lets Block call it without asking first.
void Unfriend(std::int64_t a, std::int64_t b) {
  Db().Run(
      "DELETE FROM contacts WHERE (userId = ? AND friendId = ?) OR (userId = ? AND friendId = ?)",
      {a, b, b, a});
}

// Reached from BlockUser and from Handle, so the checks for oneself and for an unknown user stand
// here and hold on both ways.
void Block(std::int64_t user, std::int64_t blocked) {
  Require(blocked != user, Reason::BadArguments, "不能拉黑自己");
  Require(Db().Has("SELECT 1 FROM users WHERE id = ?", {blocked}), Reason::NotFound, "用户不存在");
  Db().Run("INSERT OR IGNORE INTO contactBlocks(userId, blockedId, createdAt) VALUES (?, ?, ?)",
           {user, blocked, IsoTime(UnixTime())});
  Unfriend(user, blocked);
  // Only rows still pending are refused. An application that Handle has just marked 3 therefore
  // keeps its 3, while others waiting from the same user become 2.
  Db().Run(
      "UPDATE friendApplications SET status = ? WHERE userId = ? AND toUserId = ? AND status = ?",
      {kRefuse, blocked, user, kPending});
}

/// A contact row: the contact's own fields, the other user flat and as `nested`.
Record ContactRow(const Value& row, std::int64_t other, std::string_view nested) {
  // `id` is the id of the contact, block or application row, and the other user's id goes under
  // `friend_id`. Clients send the row id back to delete a friend or answer an application, so the
  // two must not be swapped.
  Record record = social::UserFields(other);
  const Record user = social::NestedUser(other);
  record.Set("id", row["id"]);
  record.Set("friend_id", other);
  record.Set("remark", row["remark"]);
  record.Set(nested, user);
  return record;
}

Reply Friends(const Call& call) {
  const std::int64_t user = users::Caller(call);
  List rows;
  for (const Value& row : Db().Rows(
           "SELECT id, friendId, remark FROM contacts WHERE userId = ? ORDER BY id", {user})) {
    rows.emplace_back(ContactRow(row, row["friendId"].ToInteger().value_or(0), "friend"));
  }
  return Answer(Record{{"user_friends_limit", kFriendLimit}, {"data", std::move(rows)}});
}

Reply Blocks(const Call& call) {
  const std::int64_t user = users::Caller(call);
  List rows;
  // The query makes up a `remark` column because ContactRow reads one. To unblock, a client must
  // send `friend_id` from these rows, not `id`, since Unblock takes the user's id.
  for (const Value& row : Db().Rows(
           "SELECT id, blockedId, '' AS remark FROM contactBlocks WHERE userId = ? ORDER BY id",
           {user})) {
    rows.emplace_back(ContactRow(row, row["blockedId"].ToInteger().value_or(0), "friend"));
  }
  return Answer(std::move(rows));
}

Reply Applications(const Call& call) {
  const std::int64_t user = users::Caller(call);
  List rows;
  for (const Value& row : Db().Rows("SELECT id, userId, status, remark FROM friendApplications "
                                    "WHERE toUserId = ? AND status = ? ORDER BY id",
                                    {user, kPending})) {
    Record record = ContactRow(row, row["userId"].ToInteger().value_or(0), "user");
    record.Set("user_id", row["userId"]);
    record.Set("status", row["status"]);
    rows.emplace_back(std::move(record));
  }
  return Answer(std::move(rows));
}

/// By the user number, or by the user id.
Reply Search(const Call& call) {
  // The result is dropped: what is found does not depend on who asks.
  users::Caller(call);
  const std::string keyword = call.Text("keyword");
  // The number goes first, so a keyword that is one user's `no` and another's id finds the former.
  // The id is compared as text and must match whole: "7" finds user 7, "07" does not.
  Value found = Db().Cell("SELECT id FROM users WHERE no = ?", {keyword});
  if (found.IsNil())
    found = Db().Cell("SELECT id FROM users WHERE CAST(id AS TEXT) = ?", {keyword});
  Require(!found.IsNil(), Reason::NotFound, "找不到符合要求的用户");
  const std::int64_t other = found.ToInteger().value_or(0);
  Record record = social::UserFields(other);
  // Here `id` is the user's own id, unlike in the rows of ContactRow.
  record.Set("id", other);
  record.Merge(social::NestedUser(other));
  return Answer(std::move(record));
}

Reply Apply(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::int64_t other = call.Integer("friend_id");
  Require(other != user, Reason::BadArguments, "不能添加自己为好友");
  Require(Db().Has("SELECT 1 FROM users WHERE id = ?", {other}), Reason::NotFound, "用户不存在");
  Require(!AreFriends(user, other), Reason::Taken, "你们已经是好友了");
  // Asks whether the receiver blocked the caller; the caller's own block of the receiver is not
  // looked at here.
  Require(!HasBlocked(other, user), Reason::NotAllowed, "对方暂时无法添加你为好友");
  const std::int64_t count =
      Db().Cell("SELECT COUNT(*) FROM contacts WHERE userId = ?", {user}).ToInteger().value_or(0);
  // With 199 friends the application goes through, with 200 it is refused.
  Require(count < kFriendLimit, Reason::NotAllowed, "好友数量已达上限");
  const bool waiting =
      Db().Has("SELECT 1 FROM friendApplications WHERE userId = ? AND toUserId = ? AND status = ?",
               {user, other, kPending});
  // Applying again while an application waits adds no second row and gets the same answer. Once it
  // was refused, a new row may be inserted.
  if (!waiting) {
    Db().Insert(
        "INSERT INTO friendApplications(userId, toUserId, status, createdAt) VALUES (?, ?, ?, ?)",
        {user, other, kPending, IsoTime(UnixTime())});
  }
  return Answer();
}

// Settles one application that `user` received. With status 3 from user 9 to user 5, the row
// becomes 3, then Block(5, 9) adds the block, ends a friendship if there is one and refuses what
// else 9 has waiting.
void Handle(std::int64_t user, const Value& application, std::int64_t status) {
  const std::int64_t applicant = application["userId"].ToInteger().value_or(0);
  Db().Run("UPDATE friendApplications SET status = ? WHERE id = ?", {status, application["id"]});
  if (status == kAccept) Befriend(user, applicant);
  if (status == kRefuseAndBlock) Block(user, applicant);
}

Reply HandleOne(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::int64_t status = call.Integer("status");
  Require(status == kAccept || status == kRefuse || status == kRefuseAndBlock, Reason::BadArguments,
          "处理方式不正确");
  // Matching `toUserId` too makes an application sent to somebody else look like one that does not
  // exist.
  const Value application =
      Db().Row("SELECT id, userId, status FROM friendApplications WHERE id = ? AND toUserId = ?",
               {call.Integer("id"), user});
  Require(!application.IsNil(), Reason::NotFound, "好友申请不存在");
  // An outcome is final: a second answer would otherwise befriend or block on top of the first.
  Require(application["status"] == Value(kPending), Reason::Taken, "好友申请已处理");
  Handle(user, application, status);
  return Answer();
}

Reply HandleAll(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::int64_t status = call.Integer("status");
  // Refusing with a block is left to HandleOne; here 3 is a bad argument. With nothing pending the
  // loop does not run and the answer is still a success.
  Require(status == kAccept || status == kRefuse, Reason::BadArguments, "处理方式不正确");
  for (const Value& application :
       Db().Rows("SELECT id, userId FROM friendApplications WHERE toUserId = ? AND status = ?",
                 {user, kPending})) {
    Handle(user, application, status);
  }
  return Answer();
}

Reply Delete(const Call& call) {
  const std::int64_t user = users::Caller(call);
  // The id is that of the caller's own contact row, so one user cannot end a friendship by a row
  // of another's list. The friend found there then leads to both rows.
  const Value other = Db().Cell("SELECT friendId FROM contacts WHERE id = ? AND userId = ?",
                                {call.Integer("id"), user});
  Require(!other.IsNil(), Reason::NotFound, "好友不存在");
  Unfriend(user, other.ToInteger().value_or(0));
  return Answer();
}

Reply BlockUser(const Call& call) {
  const std::int64_t user = users::Caller(call);
  Block(user, call.Integer("id"));
  return Answer();
}

// Lifts the block alone. The friendship that Block removed does not come back, so the two must
// apply again.
Reply Unblock(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::int64_t blocked = call.Integer("id");
  Require(HasBlocked(user, blocked), Reason::NotFound, "该用户不在黑名单中");
  Db().Run("DELETE FROM contactBlocks WHERE userId = ? AND blockedId = ?", {user, blocked});
  return Answer();
}

}  // namespace

void AddContacts(Router& router) {
  // Blocking is bound to both GET and PUT with the same handler.
  router.Add(kApi, {{"GET", "/contacts", Friends},
                    {"POST", "/contacts", Apply},
                    {"GET", "/contacts/blocks", Blocks},
                    {"GET", "/contacts/new-friends", Applications},
                    {"PUT", "/contacts/new-friends/{id}", HandleOne},
                    {"POST", "/contacts/new-friends-arr/", HandleAll},
                    {"DELETE", "/contacts/delete/{id}", Delete},
                    {"GET", "/contacts/block/{id}", BlockUser},
                    {"PUT", "/contacts/block/{id}", BlockUser},
                    {"GET", "/contacts/unblock/{id}", Unblock},
                    {"GET", "/users/search", Search}});
}

}  // namespace tovimar::local::lumiko::routes
