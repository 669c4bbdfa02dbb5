/*
 * Loads and saves the remembered sign-ins, with secrets in the clear in memory and sealed in the
 * host's local data. Load reads the record and unseals each entry's session in place; Save seals a
 * copy and writes that. Find, Put and Remove work on memory alone, so a change lasts only once
 * Save is called.
 */
#include "common/accounts/RememberedAccounts.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/data/SecretBox.h"
#include "engine/runtime/State.h"
#include "host/core/LocalData.h"

namespace tovimar::common {
namespace {

constexpr std::string_view kKey = "sessions";

// Sealing and unsealing both walk this table, so a secret missing from it would be written in the
// clear. The names must equal those in Session::Fields, since an unopened secret goes back under
// its name.
constexpr std::pair<std::string_view, std::optional<std::string> Session::*> kSecrets[] = {
    {"password", &Session::password},
    {"token", &Session::token},
};

/// The machine's key, read when the first secret is met.
struct SecretKeeper {
  SecretKeeper() {
    if (!box) log::Error("Accounts", "passwords cannot be remembered: {}", box.Message());
  }

  const Result<SecretBox> box = SecretBox::Open();
};

void UnsealSecrets(Session& session) {
  for (const auto& [name, member] : kSecrets) {
    std::optional<std::string>& secret = session.*member;
    // A secret that is not sealed stays as it is, and the next Save seals it.
    if (!secret || !SecretBox::IsSealed(*secret)) continue;
    const Result<SecretBox>& box = Use<SecretKeeper>().box;
    if (auto clear = box ? box->Unseal(*secret) : box.GetError()) {
      secret = *std::move(clear);
    } else {
      // The sealed text moves to the unknown fields, so that callers see no password while a save
      // still writes the text back unchanged.
      session.unknown.Set(name, std::exchange(secret, std::nullopt));
    }
  }
}

void SealSecrets(Session& session) {
  for (const auto& [name, member] : kSecrets) {
    std::optional<std::string>& secret = session.*member;
    if (!secret) continue;
    const Result<SecretBox>& box = Use<SecretKeeper>().box;
    secret = box ? std::optional(box->Seal(*secret)) : std::nullopt;
  }
}

}  // namespace

RememberedAccounts RememberedAccounts::Load() {
  auto accounts = FromValue<RememberedAccounts>(Use<host::LocalData>().LoadLocalData(kKey));
  if (!accounts) return {};
  for (AccountEntry& entry : accounts->allUsers) UnsealSecrets(entry.session);
  return std::move(*accounts);
}

void RememberedAccounts::Save() const {
  // Sealing overwrites the secrets, so it works on a copy and this object keeps them readable.
  RememberedAccounts sealed = *this;
  for (AccountEntry& entry : sealed.allUsers) SealSecrets(entry.session);
  Use<host::LocalData>().SaveLocalData(kKey, ToValue(sealed));
}

const AccountEntry* RememberedAccounts::Find(std::string_view value) const {
  const auto entry = std::ranges::find(allUsers, value, &AccountEntry::value);
  return entry == allUsers.end() ? nullptr : &*entry;
}

void RememberedAccounts::Put(const std::string& value, const Session& session) {
  selectedUser = value;
  if (!Find(value)) allUsers.push_back({.value = value, .text = value});
  // Entries that share the value all get the session; their other fields stay.
  for (AccountEntry& entry : allUsers) {
    if (entry.value == value) entry.session = session;
  }
}

void RememberedAccounts::Remove(std::string_view value) {
  if (selectedUser == value) selectedUser.clear();
  const auto entry = std::ranges::find(allUsers, value, &AccountEntry::value);
  if (entry != allUsers.end()) allUsers.erase(entry);
}

}  // namespace tovimar::common
