/*
 * Keeps the client's shared values in four maps and mirrors the signed-in user into the host's
 * UserRecord. Set and Get split a key into store and entry and use the matching map, while Action
 * and Getter resolve names to the user and world operations for script callers. SetToken,
 * SetUserinfo and Logout change both the user map and the host record, so the two have to be kept
 * in step there; a plain Set reaches the map only.
 */
#include "Mod/Lumiko/store/Store.h"

#include "engine/runtime/State.h"
#include "engine/runtime/Time.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko {
namespace {

std::optional<std::string> Text(const Value& value) { return value.ToText(); }

template <typename Map>
void EraseEntry(Map& entries, std::string_view entry) {
  if (const auto found = entries.find(entry); found != entries.end()) entries.erase(found);
}

/// Nothing without `visitor_id`; else whether the record lacks `mobile`.
Value VisitorFlag(const Value& user) {
  // A record with `visitor_id` but no `mobile` gives true, one with both gives false. Nil for the
  // rest makes SetUserinfo drop the `isvisitor` entry.
  if (user["visitor_id"].IsNil()) return {};
  return user["mobile"].IsNil();
}

}  // namespace

std::vector<std::string> Store::GetStorePath(std::string_view key) { return text::Words(key, "/"); }

std::string Store::GetStoreType(std::string_view key) {
  const auto path = GetStorePath(key);
  return path.empty() ? std::string() : path[0];
}

// "user/info" gives "info", and so does "user/info/x", as further pieces are ignored. A key with
// one piece gives an empty entry name, which Set refuses.
std::string Store::GetStoreKey(std::string_view key) {
  const auto path = GetStorePath(key);
  return path.size() < 2 ? std::string() : path[1];
}

Store::Entries* Store::Find(std::string_view store) {
  if (store == "page") return &page_;
  if (store == "user") return &user_;
  if (store == "world") return &world_;
  if (store == "lesson") return &lesson_;
  return nullptr;
}

const Store::Entries* Store::Find(std::string_view store) const {
  // The cast only reuses the lookup, which modifies nothing; the result is const again for the
  // caller.
  return const_cast<Store*>(this)->Find(store);
}

Value Store::Set(std::string_view key, Value value) {
  if (key.empty()) return false;
  const std::string type = GetStoreType(key);
  const std::string entry = GetStoreKey(key);
  Entries* entries = Find(type);
  if (!entries || entry.empty()) return {};
  // A new value gets a new holder instead of being written into the old one. Setting "user/info"
  // therefore leaves the record that the host still holds unchanged.
  if (value.IsNil()) {
    EraseEntry(*entries, entry);
  } else {
    (*entries)[entry] = std::make_shared<Value>(std::move(value));
  }
  return type == "page" ? Value(true) : Value();
}

Value Store::Get(std::string_view key) const {
  if (key.empty()) return false;
  const Entries* entries = Find(GetStoreType(key));
  if (!entries) return {};
  const auto found = entries->find(GetStoreKey(key));
  return found == entries->end() ? Value() : *found->second;
}

Value Store::Action(std::string_view key) {
  if (key.empty()) return false;
  const std::string type = GetStoreType(key);
  const std::string name = GetStoreKey(key);
  if (type == "world" && name == "ClearSelectWorld") return MakeFunction([] {});
  if (type != "user") return {};
  if (name == "SetToken") {
    return MakeFunction([this](Args arguments) { SetToken(arguments[0].TextOr()); });
  }
  if (name == "SetUserinfo") {
    return MakeFunction(
        [this](Args arguments) { return SetUserinfo(Text(arguments[0]), arguments[1]); });
  }
  if (name == "SetPlayerController") {
    return MakeFunction([this](Args arguments) { SetPlayerController(arguments[0]); });
  }
  if (name == "Logout") return MakeFunction([this] { Logout(); });
  return {};
}

Value Store::Getter(std::string_view key) {
  if (key.empty()) return false;
  const std::string type = GetStoreType(key);
  const std::string name = GetStoreKey(key);
  if (type == "user" && name == "GetPlayerController") return GetPlayerController();
  if (type == "user" && name == "GetClientPassword") return GetClientPassword();
  if (type == "world" && name == "GetWorldTextName") return GetWorldTextName();
  return {};
}

void Store::SetEntry(std::string_view entry, Value value) {
  if (value.IsNil()) {
    EraseEntry(user_, entry);
  } else {
    user_[std::string(entry)] = std::make_shared<Value>(std::move(value));
  }
}

void Store::SetToken(std::string token) {
  // The entry takes its copy first, because the next line moves the string away.
  SetEntry("token", token);
  Use<host::UserRecord>().lumikoToken = std::move(token);
}

bool Store::SetUserinfo(std::optional<std::string> token, const Value& user) {
  if (!user.IsRecord()) return false;
  host::UserRecord& host = Use<host::UserRecord>();
  // Has to be read before the host's token is overwritten below. If the host has none either, the
  // `token` entry is removed.
  if (!token) token = host.lumikoToken;
  const Value& school = user["school"];
  const Value visitor = VisitorFlag(user);

  SetEntry("token", token ? Value(*token) : Value());
  // Fields that the new record lacks arrive as nil and erase their entries, so nothing of a
  // previous user lingers.
  SetEntry("userId", user["id"]);
  SetEntry("username", user["mobile"]);
  SetEntry("nickname", user["nickname"]);
  SetEntry("mobile", user["mobile"]);
  SetEntry("random_name", user["random_name"]);
  SetEntry("isvisitor", visitor);
  SetEntry("schoolName", school["name"]);
  const auto shared = std::make_shared<Value>(user);
  // Stored directly, since SetEntry would create a holder of its own and the host's `info` would
  // no longer be the same object.
  user_["info"] = shared;

  host.lumikoToken = token;
  host.mobile = Text(user["mobile"]);
  // Differs from the `username` entry above, which holds the mobile number: the host gets the
  // nickname, or `no` when there is no nickname.
  host.username = user["nickname"].IsNil() ? Text(user["no"]) : Text(user["nickname"]);
  host.id = user["id"].ToInteger();
  host.nickName = Text(user["nickname"]);
  host.randomName = Text(user["random_name"]);
  host.isVisitor = visitor.AsBool();
  host.schoolName = Text(school["name"]);
  host.schoolLevel = school.IsNil() ? 0 : school["week_colour_level"].ToInteger().value_or(0);
  host.info = shared;
  return true;
}

void Store::SetPlayerController(Value controller) { playerController_ = std::move(controller); }

void Store::Logout() {
  // Mirrors the entries that SetUserinfo writes; one added there must be added here too, or it
  // outlives the sign-out. Other user entries, the player controller and the client password stay.
  for (const char* entry : {"token", "userId", "username", "nickname", "mobile", "random_name",
                            "isvisitor", "schoolName", "info"}) {
    EraseEntry(user_, entry);
  }
  host::UserRecord& host = Use<host::UserRecord>();
  host.lumikoToken.reset();
  host.mobile.reset();
  host.username.reset();
  host.id.reset();
  host.nickName.reset();
  host.randomName.reset();
  host.isVisitor.reset();
  host.schoolName.reset();
  host.schoolLevel = 0;
  host.info.reset();
}

Value Store::GetPlayerController() const { return playerController_; }

std::int64_t Store::GetClientPassword() {
  if (!clientPassword_) clientPassword_ = UnixTime();
  return *clientPassword_;
}

std::string Store::GetWorldTextName() const {
  const auto found = world_.find("currentWorld");
  // Without a current world the name is empty rather than an error.
  return found == world_.end() ? std::string() : (*found->second)["text"].TextOr();
}

std::string Store::LumikoToken() { return Use<host::UserRecord>().lumikoToken.value_or(""); }

}  // namespace tovimar::lumiko
