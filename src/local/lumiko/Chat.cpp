/*
 * Runs the chat connections from the handshake to the close. Accept gives each an id and an entry
 * in `members_`, and its callbacks carry only that id. OnFrame looks the entry up and passes a
 * login to Login and a line to Speak, which checks it, asks WaitBefore, sends it through Deliver
 * and notes it with Passed. Blocks and paces are kept by user, not by connection, so they outlast
 * a disconnect. Nothing here takes a lock, so calls and callbacks must not overlap.
 */
#include "local/lumiko/Chat.h"

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/runtime/Time.h"
#include "local/lumiko/Gateway.h"
#include "local/lumiko/Levels.h"
#include "local/lumiko/Users.h"
#include "local/state/Store.h"

namespace tovimar::local::lumiko {
namespace {

constexpr char kTag[] = "lumiko-local";
constexpr std::size_t kMaxFrameBytes = 64 * 1024;
constexpr std::size_t kMaxContentBytes = 1024;
constexpr std::int64_t kAppId = 101;

// A missing field, or one with no text form, reads as "", so callers test for emptiness only.
std::string Text(const Value& value) { return value.ToText().value_or(""); }

Value ServerFrame(std::string_view channel, Record members = {}) {
  members.Set("msgChannel", std::string(channel));
  return Value(std::move(members));
}

// The closed hours span midnight, hence "or": 23 and 3 are quiet, 8 and 21 are not.
bool IsQuietHour() {
  const int hour = ToLocalTime(UnixTime()).tm_hour;
  return hour >= Chat::kQuietFrom || hour < Chat::kQuietUntil;
}

/// The texts that the client shows for the same refusals.
constexpr char kNeedLevel[] = "升级正式账号且用户等级3以上才能使用聊天功能";
constexpr char kLoginFailed[] = "聊天登录失败，请重新登录";

std::string TooFast(std::int64_t seconds) {
  return fmt::format("您的聊天消息发送频率过快，请{}秒后再试", seconds);
}

/// Whether the account has been deleted, which ends its chat login as it ends its tokens.
bool IsDeleted(std::int64_t userId) {
  const Value row = Db().Row("SELECT unregisteredAt FROM users WHERE id = ?", {userId});
  // An account without a row counts as deleted.
  return row.IsNil() || !row["unregisteredAt"].IsNil();
}

/// Whether the account may chat: not a visitor, and at least at the lowest level for it.
bool MayChat(std::int64_t userId) {
  const Value row = Db().Row("SELECT mobile, visitorId FROM users WHERE id = ?", {userId});
  // A visitor who has since bound a mobile number is no longer refused here, though `visitorId` is
  // still set.
  if (row.IsNil() || (row["mobile"].IsNil() && !row["visitorId"].IsNil())) return false;
  // An unknown level counts as 1, which is below the lowest level for chat.
  return levels::Self(userId)["current_level"].ToInteger().value_or(1) >= Chat::kLowestLevel;
}

bool IsShared(std::string_view channel) {
  return channel == "branch" || channel == "world" || channel == "lantern";
}

// Rounds up, so that a client which waits as long as it is told is not refused again: 4200 ms
// gives 5. The least is 1, since 0 would mean that the line may pass.
std::int64_t CeilSeconds(std::chrono::milliseconds left) {
  return std::max<std::int64_t>(1, std::chrono::ceil<std::chrono::seconds>(left).count());
}

/// The family that the account belongs to, as the client names it: its id, "0" for none.
std::string FamilyOf(std::int64_t userId) {
  const Value family = Db().Cell("SELECT schoolId FROM schoolMembers WHERE userId = ?", {userId});
  return family.IsNil() ? "0" : Text(family);
}

/// Whether the account is a member, which others see by its badge and colours.
bool IsMemberAccount(std::int64_t userId) {
  return Db().Cell("SELECT isVip FROM users WHERE id = ?", {userId}).ToInteger().value_or(0) != 0;
}

std::string NicknameOf(std::int64_t userId) {
  const Value row = Db().Row("SELECT nickname, randomName FROM users WHERE id = ?", {userId});
  const std::string nickname = Text(row["nickname"]);
  return nickname.empty() ? Text(row["randomName"]) : nickname;
}

}  // namespace

void Chat::Accept(const net::HttpExchange& exchange) {
  if (stopped_) return exchange.Drop();
  // Ids are not used twice, not even after Stop, so a late callback of an old connection cannot
  // reach a newer one's entry.
  const std::uint64_t id = nextId_++;
  const std::size_t bound = Use<Gateway>().GetOptions().chatQueueBytes;
  auto socket = exchange.AcceptWebSocket(
      {
          .onMessage = [this, id](const std::string& text) { OnFrame(id, text); },
          .onClose =
              [this, id, bound](const net::WebSocket::Closure& closure) {
                const auto found = members_.find(id);
                // Stop may have removed the entry already.
                if (found == members_.end()) return;
                if (closure.unread) {
                  const auto user = found->second.userId;
                  log::Warn(kTag,
                            "closed the chat connection of {}: it left more than {} bytes unread",
                            user ? fmt::format("user {}", *user) : std::string("a client"), bound);
                }
                members_.erase(found);
              },
      },
      {.unsentBytes = bound, .messageBytes = kMaxFrameBytes});
  if (!socket) return;
  Member& member = members_[id];
  member.socket = std::move(socket);
  // A clock that stands still, as a test's may, waits for no one.
  if (Use<Gateway>().GetOptions().virtualTime) return;
  // The entry may be gone or logged in by the time this fires, so it is looked up again by id.
  member.loginWait = Timer::After(kLoginWait, [this, id] {
    const auto found = members_.find(id);
    if (found != members_.end() && !found->second.userId) found->second.socket->Close();
  });
}

void Chat::OnFrame(std::uint64_t id, const std::string& text) {
  const auto found = members_.find(id);
  if (found == members_.end()) return;
  Member& member = found->second;
  const auto frame = json::Decode(text);
  if (!frame || !frame->IsRecord()) return;
  const std::string cmd = Text((*frame)["cmd"]);
  // Data that is not a record is taken as an empty one, so each command sees its fields as
  // missing.
  const Record data = (*frame)["data"].IsRecord() ? (*frame)["data"].Fields() : Record{};
  // Recorded before the login check, so frames from a connection without a user are kept too, with
  // a nil `from`.
  if (Use<Gateway>().GetOptions().recordRequests) {
    received_.push_back(Record{
        {"cmd", cmd}, {"data", data}, {"from", member.userId ? Value(*member.userId) : Value()}});
  }

  if (cmd == "login") return Login(id, member, data);
  if (!member.userId) return;
  if (cmd == "heartbeat") {
    member.socket->Send(json::Encode(ServerFrame("ping", {{"timeNow", UnixTime()}})));
  } else if (cmd == "world") {
    member.worldId = Text(data["worldId"]);
  } else if (cmd == "info") {
    // Sent after a rename: the account holds the new name.
    member.nickname = NicknameOf(*member.userId);
    member.vip = IsMemberAccount(*member.userId);
    // Sent after a change of family too: the account's family, whatever the client says.
    member.teamId = FamilyOf(*member.userId);
    member.gender = Text(data["genderType"]);
  } else if (cmd == "block") {
    const auto friendId = data["friendId"].ToInteger();
    if (!friendId) return;
    // Any type but 1 lifts the block, a missing one included. Lifting asks nothing of the
    // database, but adding needs the row in `contactBlocks`, so the block must be stored before
    // the frame comes.
    if (data["type"].ToInteger() != 1) {
      if (const auto list = blocked_.find(*member.userId); list != blocked_.end()) {
        list->second.erase(*friendId);
        // Users without blocks keep no entry, as in Login.
        if (list->second.empty()) blocked_.erase(list);
      }
    } else if (Db().Has("SELECT 1 FROM contactBlocks WHERE userId = ? AND blockedId = ?",
                        {*member.userId, *friendId})) {
      blocked_[*member.userId].insert(*friendId);
    }
  } else if (cmd.starts_with("send")) {
    Speak(member, cmd, data);
  }
}

void Chat::Login(std::uint64_t id, Member& member, const Record& data) {
  const Value fields(data);
  const auto user = users::FindByToken(Text(fields["serviceToken"]));
  // The ids are compared as text, so "007" does not match user 7.
  if (!user || Text(fields["userId"]) != std::to_string(*user) ||
      fields["appId"].ToInteger() != kAppId) {
    log::Info(kTag, "a chat login was refused");
    Tip(member, kLoginFailed);
    return member.socket->Close();
  }
  // A user speaks through one connection: the newest.
  for (auto& [otherId, other] : members_) {
    if (otherId != id && other.userId == *user) {
      // Cleared before the close, so that the old connection receives no more lines and leaves
      // LoggedIn at once, however long the close takes.
      other.userId.reset();
      other.socket->Close();
    }
  }
  member.userId = *user;
  // Drops the timer that would close a connection without a login.
  member.loginWait = {};
  member.loginOrder = nextLogin_++;
  member.nickname = NicknameOf(*user);
  member.vip = IsMemberAccount(*user);
  member.teamId = FamilyOf(*user);
  member.gender = Text(fields["genderType"]);
  if (member.gender.empty()) member.gender = "1";
  member.worldId = Text(fields["worldId"]);
  // The black list as the service holds it: a block made while this server was away, or before it
  // last started, counts as much as one that a "block" frame told.
  std::set<std::int64_t>& blocks = blocked_[*user];
  blocks.clear();
  for (const Value& row :
       Db().Rows("SELECT blockedId FROM contactBlocks WHERE userId = ?", {*user})) {
    if (const auto blockedId = row["blockedId"].ToInteger()) blocks.insert(*blockedId);
  }
  // The lookup above made an entry even for a user without blocks; `blocks` must not be used after
  // this.
  if (blocks.empty()) blocked_.erase(*user);
  member.socket->Send(json::Encode(ServerFrame("ping", {{"timeNow", UnixTime()}})));
}

void Chat::Tip(Member& member, std::string_view text) {
  member.socket->Send(json::Encode(ServerFrame("tip", {{"msgContent", std::string(text)}})));
}

// The checks run from those that end the connection to those that only refuse the line, and the
// pace comes last. Passed is called only in the branches that deliver, so a refused line, or a
// command that does not fit its channel, costs the user nothing.
void Chat::Speak(Member& sender, const std::string& cmd, const Record& data) {
  const Value fields(data);
  const std::string channel = Text(fields["msgChannel"]);
  const std::string content = Text(fields["msgContent"]);
  const std::int64_t from = *sender.userId;
  if (content.empty()) return;
  // Asked for each line, because the account may have been deleted after the login.
  if (IsDeleted(from)) {
    Tip(sender, kLoginFailed);
    return sender.socket->Close();
  }
  // The limit is in bytes, not characters: Chinese text at three bytes each in UTF-8 fits 341
  // characters.
  if (content.size() > kMaxContentBytes) return Tip(sender, "消息太长了");
  if (IsQuietHour()) return Tip(sender, "聊天功能在22:00至次日08:00关闭");
  if (!MayChat(from)) return Tip(sender, kNeedLevel);
  if (const std::int64_t wait = WaitBefore(from, channel); wait > 0) {
    return Tip(sender, TooFast(wait));
  }

  Record frame{{"userId", std::to_string(from)},
               {"userNickName", sender.nickname},
               {"msgType", "txt"},
               {"msgContent", content},
               {"vip", sender.vip},
               {"genderType", sender.gender},
               {"time", UnixTime()}};
  if (cmd == "sendbranchmsg" && channel == "branch") {
    const std::string world = sender.worldId;
    frame.Set("worldId", world);
    // With no world set the line reaches nobody, not even its sender, yet it still counts towards
    // the pace.
    Deliver(ServerFrame("branch", frame), from,
            [&](const Member& to) { return !world.empty() && to.worldId == world; });
    Passed(from, channel);
  } else if (cmd == "sendglobalmsg" && (channel == "world" || channel == "lantern")) {
    Deliver(ServerFrame(channel, frame), from, [](const Member&) { return true; });
    Passed(from, channel);
  } else if (cmd == "sendteammsg" && channel == "team") {
    const std::string team = sender.teamId;
    // FamilyOf gives "0" for an account without a family; without this check all such users would
    // share one team.
    if (team.empty() || team == "0") return Tip(sender, "你还没有加入家族");
    frame.Set("teamId", team);
    Deliver(ServerFrame("team", frame), from, [&](const Member& to) { return to.teamId == team; });
    Passed(from, channel);
  } else if (cmd == "sendprivatemsg" && channel == "private") {
    const auto to = fields["toUserId"].ToInteger();
    if (!to || *to == from) return;
    if (IsBlocked(*to, from)) return Tip(sender, "对方已将你拉黑，消息未送达");
    std::string toName;
    for (const auto& [id, member] : members_) {
      // A connected receiver's name comes from its connection; otherwise the database gives it.
      if (member.userId == *to) toName = member.nickname;
    }
    if (toName.empty()) toName = NicknameOf(*to);
    frame.Set("toUserId", std::to_string(*to));
    frame.Set("toUserNickName", toName);
    frame.Set("toVip", IsMemberAccount(*to));
    // If the receiver is not connected, only the sender gets the line back, and nothing here keeps
    // it for later.
    Deliver(ServerFrame("private", frame), from,
            [&](const Member& member) { return member.userId == *to || member.userId == from; });
    Passed(from, channel);
  }
}

// Changes nothing but the lines that have left the window; the line itself is counted by Passed
// once it is delivered. When both limits apply, the longer wait is given.
std::int64_t Chat::WaitBefore(std::int64_t user, std::string_view channel) {
  // A clock that stands still, as a test's may, times nothing.
  if (Use<Gateway>().GetOptions().virtualTime) return 0;
  const auto found = paces_.find(user);
  if (found == paces_.end()) return 0;
  Pace& pace = found->second;
  const std::int64_t now = UnixMilliseconds();
  const auto since = [now](std::int64_t then) {
    // A clock set back forgives what was said before.
    return std::chrono::milliseconds(now >= then ? now - then : kBurstWindow / 1ms);
  };
  while (!pace.recent.empty() && since(pace.recent.front()) >= kBurstWindow) {
    pace.recent.pop_front();
  }
  std::int64_t wait = 0;
  // The oldest line must leave the window first: if it passed 4.2 seconds ago, 5.8 remain and the
  // user is told 6.
  if (pace.recent.size() >= kBurst) wait = CeilSeconds(kBurstWindow - since(pace.recent.front()));
  if (IsShared(channel) && pace.lastShared) {
    const auto elapsed = now >= *pace.lastShared ? since(*pace.lastShared) : kSharedCooldown;
    // The slack decides only whether the line passes; the notice counts the full cooldown. After
    // 13.5 seconds the line is refused with a wait of 2, after 14.2 it passes.
    if (elapsed < kSharedCooldown - kCooldownSlack) {
      wait = std::max(wait, CeilSeconds(kSharedCooldown - elapsed));
    }
  }
  return wait;
}

void Chat::Passed(std::int64_t user, std::string_view channel) {
  Pace& pace = paces_[user];
  const std::int64_t now = UnixMilliseconds();
  pace.recent.push_back(now);
  // With a clock that stands still WaitBefore refuses nobody, and this keeps the queue from
  // growing.
  if (pace.recent.size() > kBurst) pace.recent.pop_front();
  if (IsShared(channel)) pace.lastShared = now;
}

// Reads memory only, so a receiver who has not logged in since the chat started has no list here.
bool Chat::IsBlocked(std::int64_t receiver, std::int64_t sender) const {
  const auto list = blocked_.find(receiver);
  return list != blocked_.end() && list->second.contains(sender);
}

void Chat::Deliver(const Value& frame, std::int64_t sender,
                   const std::function<bool(const Member&)>& to) {
  const std::string text = json::Encode(frame);
  for (auto& [id, member] : members_) {
    // Connections without a user are skipped first, so the conditions passed in and the next line
    // can rely on one.
    if (!member.userId || !to(member)) continue;
    // The sender's own copy is not subject to the block list.
    if (*member.userId != sender && IsBlocked(*member.userId, sender)) continue;
    member.socket->Send(text);
  }
}

// Goes past the blocks, the closed hours and the pace, which bind only what users say. Gives 0
// when the user is not connected.
std::size_t Chat::Push(std::int64_t userId, const Value& frame) {
  const std::string text = json::Encode(frame);
  std::size_t count = 0;
  for (auto& [id, member] : members_) {
    if (member.userId != userId) continue;
    member.socket->Send(text);
    ++count;
  }
  return count;
}

std::size_t Chat::BlockCount() const {
  std::size_t count = 0;
  for (const auto& [user, list] : blocked_) count += list.size();
  return count;
}

std::vector<std::int64_t> Chat::LoggedIn() const {
  // `members_` is ordered by connection, not by login: if connection 1 logs in before connection
  // 0, its user must come first.
  std::vector<std::pair<std::uint64_t, std::int64_t>> order;
  for (const auto& [id, member] : members_) {
    if (member.userId) order.emplace_back(member.loginOrder, *member.userId);
  }
  std::ranges::sort(order);
  std::vector<std::int64_t> users;
  users.reserve(order.size());
  for (const auto& [login, user] : order) users.push_back(user);
  return users;
}

void Chat::Stop() {
  stopped_ = true;
  // Destroys the sockets and the login timers with their entries. The received frames and both
  // counters stay.
  members_.clear();
  blocked_.clear();
  paces_.clear();
}

}  // namespace tovimar::local::lumiko
