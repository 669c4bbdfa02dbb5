#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Text.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// What the education client's modules share during one run, under keys "<store>/<entry>" of the
/// stores `page`, `user`, `world` and `lesson` (store/Keys.h): `Use<Store>()`. Entries of `page`
/// are page controls and other objects, held as themselves; the others are copies, so that changing
/// what Get gave changes nothing here. It is kept apart from the platform client's store, and
/// never written to disk.
class Store {
 public:
  /// The key's pieces between its slashes, without empty ones.
  static std::vector<std::string> GetStorePath(std::string_view key);
  static std::string GetStoreType(std::string_view key);
  static std::string GetStoreKey(std::string_view key);

  /// True for a page key, nil for another store's, false for an empty key. Nil removes the entry.
  Value Set(std::string_view key, Value value);
  /// Nil when unset or of no store; false for an empty key.
  Value Get(std::string_view key) const;
  void Remove(std::string_view key) { Set(key, {}); }
  /// The store's action of that name, uncalled, for script callers; nil when it has none.
  Value Action(std::string_view key);
  /// Calls the store's getter of that name.
  Value Getter(std::string_view key);

  // The user store's actions.

  void SetToken(std::string token);
  /// `user` is the service's user record. It becomes the entry `info` and the host's
  /// UserRecord::info as one shared record, until the next Set of "user/info". Without a token
  /// the host's current one stays. False, changing nothing, when `user` is no record.
  bool SetUserinfo(std::optional<std::string> token, const Value& user);
  void SetPlayerController(Value controller);
  /// Forgets the signed-in user, here and in the host's UserRecord.
  void Logout();

  // Its getters.

  Value GetPlayerController() const;
  /// The clock's whole seconds at the first call, for the whole run.
  std::int64_t GetClientPassword();

  /// The world store's: the `text` of its `currentWorld`, which this client never sets.
  std::string GetWorldTextName() const;

  /// The token that the promise-style requests send: the host's UserRecord::lumikoToken.
  static std::string LumikoToken();

 private:
  /// An entry shared with the host's UserRecord is the same holder in both.
  using Entries = StringMap<std::shared_ptr<Value>>;

  Entries* Find(std::string_view store);
  const Entries* Find(std::string_view store) const;
  void SetEntry(std::string_view entry, Value value);

  Entries page_;
  Entries user_;
  Entries world_;
  Entries lesson_;
  Value playerController_;
  std::optional<std::int64_t> clientPassword_;
};

}  // namespace tovimar::lumiko
