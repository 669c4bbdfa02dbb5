/*
 * Reads and changes the remembered accounts, including the anonymous visitor's entry and the
 * device id. Nothing is cached here: a change loads the accounts, alters that copy and saves it
 * whole, so no other save should come between the two. Changes to one account's location or
 * position start from a copy of its session and end in SaveSession, which merges them into what is
 * stored.
 */
#include "Mod/VudodUrove/database/SessionsData.h"

#include "Mod/VudodUrove/config/Config.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "host/online/Machine.h"

namespace tovimar::vudod::SessionsData {
namespace {

using common::AccountEntry;
using common::RememberedAccounts;

constexpr char kAnonymous[] = "ano";

// Lays the new session's fields over the remembered ones. A session that carries only a location
// therefore keeps, say, the remembered token.
Session FilledFrom(const Session& remembered, const Session& session) {
  Value merged = ToValue(remembered);
  merged.MutableRecord().Merge(ToValue(session).Fields());
  // A secret that stayed sealed must not come back as if it were the clear one.
  Session filled = FromValue<Session>(merged).value();
  filled.password = session.password ? session.password : remembered.password;
  filled.token = session.token ? session.token : remembered.token;
  filled.unknown = remembered.unknown;
  // Merged in the same order as the known fields, so the newer value wins.
  filled.unknown.Merge(session.unknown);
  return filled;
}

// A copy of an account's session together with the project that is looked for. Find() needs
// `allPositions` to be present, which FindOwner sees to, and its pointer goes into this object: it
// is valid only while the object lives and the list does not grow.
struct PositionOwner {
  ProjectId projectId;
  Session session;

  /// Null when the project has no position yet.
  Value* Find() {
    for (Value& item : *session.allPositions) {
      if (item["projectId"].ToInteger() == projectId) return &item;
    }
    return nullptr;
  }
};

// A value given in the key goes before the store's. A project id of 0 counts as no project,
// whichever of the two it came from.
std::optional<PositionOwner> FindOwner(const PositionKey& key) {
  const Store& store = Use<Store>();
  const ProjectId projectId =
      key.projectId ? *key.projectId : store.GetOr(keys::kCurrentEnterWorld).wvProjectId;
  const auto account = key.account ? key.account : store.Get(keys::kUsername);
  if (projectId == 0 || !account) return std::nullopt;
  auto session = GetSessionByUsername(*account);
  if (!session) return std::nullopt;
  // Adds the list to the copy only; it is stored if the caller saves the session.
  if (!session->allPositions) session->allPositions.emplace();
  return PositionOwner{projectId, std::move(*session)};
}

}  // namespace

RememberedAccounts GetSessions() { return RememberedAccounts::Load(); }

bool SaveSession(const Session& session) {
  if (!session.account || !session.loginServer) return false;
  const std::string account = text::ToLower(*session.account);
  RememberedAccounts accounts = GetSessions();
  const AccountEntry* remembered = accounts.Find(account);

  // `remembered` points into `accounts`, so the merge has to be done before Put changes them.
  Session saved = remembered ? FilledFrom(remembered->session, session) : session;
  // Checked after the merge, so a remembered false also drops the password when the new session
  // does not mention `rememberMe`.
  if (saved.rememberMe == false) saved.ForgetPassword();
  // The lower-case name is both the key and the stored account, so "Alice" and "alice" share one
  // entry.
  saved.account = account;
  // Renewed by every save, including those for a location or a position.
  saved.loginTime = UnixTime();
  accounts.Put(account, saved);
  accounts.Save();
  return true;
}

void RemoveSession(std::string_view account) {
  RememberedAccounts accounts = GetSessions();
  accounts.Remove(text::ToLower(account));
  accounts.Save();
}

std::optional<Session> GetSessionByUsername(std::string_view account) {
  const RememberedAccounts accounts = GetSessions();
  const AccountEntry* entry = accounts.Find(text::ToLower(account));
  return entry ? std::optional(entry->session) : std::nullopt;
}

void SetUserLocation(Place where, std::string_view account) {
  auto session = GetSessionByUsername(account);
  if (!session) return;
  // `session` is a copy, so the change takes effect only through SaveSession, which also makes
  // this the selected account.
  session->where = ToValue(where).TextOr();
  SaveSession(*session);
}

AccountEntry GetAnonymousUser() {
  const RememberedAccounts accounts = GetSessions();
  if (const AccountEntry* entry = accounts.Find(kAnonymous)) return *entry;
  // Built on the spot and not saved; SetAnyonymousInfo is what stores it.
  return {.value = kAnonymous,
          .text = kAnonymous,
          .session = {.account = kAnonymous, .loginServer = Config::DefaultEnv()}};
}

Record GetAnonymousInfo() { return GetAnonymousUser().anonymousInfo.value_or(Record()); }

bool SetAnyonymousInfo(std::string_view key, const Value& value) {
  if (!value.IsTruthy()) return false;
  // Starts from the present record, so the other keys survive.
  Record info = GetAnonymousInfo();
  info.Set(key, value);

  RememberedAccounts accounts = GetSessions();
  // The entry must exist before the loop below, which only updates entries that it finds.
  if (!accounts.Find(kAnonymous)) accounts.allUsers.push_back(GetAnonymousUser());
  for (AccountEntry& entry : accounts.allUsers) {
    if (entry.value == kAnonymous) entry.anonymousInfo = info;
  }
  accounts.Save();
  return true;
}

std::string GetDeviceUUID() {
  RememberedAccounts accounts = GetSessions();
  const std::string folder = GetEnvironment().dataFolder.string();
  // A copied folder brings its old `tovimarDir` along, which no longer matches, so the copy draws
  // a new UUID. In an unchanged folder the stored one is used again.
  if (!accounts.softwareUUID || accounts.tovimarDir != folder) {
    accounts.tovimarDir = folder;
    accounts.softwareUUID = Use<Random>().Uuid();
    accounts.Save();
  }
  // The machine's id is joined on at each call and not stored: UUID `u` on machine `m` gives
  // `u-m`.
  return *accounts.softwareUUID + '-' + host::Machine::Id();
}

std::optional<LastPosition> GetUserLastPosition(const PositionKey& key) {
  auto owner = FindOwner(key);
  // `item` points into `owner`, which therefore has to outlive the reads below.
  const Value* item = owner ? owner->Find() : nullptr;
  if (!item) return std::nullopt;
  const auto read = [item](std::string_view group, std::string_view name) {
    // A coordinate that is missing or not a number reads as 0.
    return (*item)[group][name].ToNumber().value_or(0);
  };
  return LastPosition{.x = read("position", "x"),
                      .y = read("position", "y"),
                      .z = read("position", "z"),
                      .cameraLiftupAngle = read("orientation", "cameraLiftupAngle"),
                      .cameraRotY = read("orientation", "cameraRotY")};
}

void SetUserLastPosition(const LastPosition& position, const PositionKey& key) {
  auto owner = FindOwner(key);
  if (!owner) return;
  Value* item = owner->Find();
  if (!item) {
    // The new item goes into the list of the owner's session, so that the save below includes it.
    item = &owner->session.allPositions->emplace_back(Record{{"projectId", owner->projectId}});
  }
  // Only these two fields are replaced; others in the item stay.
  item->Set("position", Record{{"x", position.x}, {"y", position.y}, {"z", position.z}});
  item->Set("orientation", Record{{"cameraLiftupAngle", position.cameraLiftupAngle},
                                  {"cameraRotY", position.cameraRotY}});
  SaveSession(owner->session);
}

}  // namespace tovimar::vudod::SessionsData
