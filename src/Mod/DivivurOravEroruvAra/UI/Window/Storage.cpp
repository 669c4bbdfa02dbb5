/*
 * Keeps items for scripts and windows under a domain name, either in memory or in the host's local
 * data. Session storages of a domain point to one shared record, found through a map in the
 * module's state, and then read and write it directly. Local storages hold no items: they build a
 * full key and pass the call on to the host.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Storage.h"

#include "engine/runtime/State.h"
#include "engine/script/Binding.h"
#include "host/core/LocalData.h"

namespace tovimar::ruz::ui {
namespace {

using Text = std::optional<std::string>;

template <typename Storage>
std::shared_ptr<Storage> InitForScript(std::shared_ptr<Storage> self, const Text& domain) {
  // Returning the storage lets a script go on with it straight from the Init call.
  self->Init(domain.value_or(""));
  return self;
}

// Its constructor registers both script classes, so fetching this state also makes them known to
// scripts.
struct Storages {
  Storages() {
    script::Class<SessionStorage>("SessionStorage")
        .Method("Init", InitForScript<SessionStorage>)
        .Method("SetItem", [](SessionStorage& self, const std::string& key,
                              script::Ref item) { self.SetItem(key, item.value); })
        .Method("GetItem", &SessionStorage::GetItem)
        .Method("Clear", &SessionStorage::Clear);
    script::Class<LocalStorage>("LocalStorage")
        .Method("Init", InitForScript<LocalStorage>)
        .Method("GetKey",
                [](LocalStorage& self, const Text& key) { return self.GetKey(key.value_or("")); })
        .Method("SetItem",
                [](LocalStorage& self, const Text& key, Value item) {
                  return self.SetItem(key.value_or(""), std::move(item));
                })
        .Method("GetItem",
                [](LocalStorage& self, const Text& key, script::Ref fallback) {
                  return self.GetItem(key.value_or(""), fallback.value);
                })
        // Pages call it as they do the session storage's, and count on their items staying.
        .Method("Clear", [] {});
  }

  StringMap<std::shared_ptr<Record>> sessions;
};

}  // namespace

SessionStorage::SessionStorage(std::string_view domain) { Init(domain); }

void SessionStorage::Init(std::string_view domain) {
  domain_ = domain;
  // The reference is to the map's own slot, so a record made for a new domain is stored there for
  // the next storage to find.
  auto& items = Use<Storages>().sessions[domain_];
  if (!items) items = std::make_shared<Record>();
  items_ = items;
}

void SessionStorage::Clear() {
  // Replaces the record in the map and here together. If A and B share a domain and A clears it, a
  // later C shares the new record with A.
  items_ = Use<Storages>().sessions[domain_] = std::make_shared<Record>();
}

// The state is fetched just for the registration that its constructor does.
LocalStorage::LocalStorage(std::string_view domain) : domain_(domain) { Use<Storages>(); }

std::string LocalStorage::GetKey(std::string_view key) const {
  // Saving and loading both build their key here, as in "shop_cart" for the domain "shop" and the
  // key "cart". Another format would no longer find items already saved.
  return fmt::format("{}_{}", domain_, key);
}

bool LocalStorage::SetItem(std::string_view key, Value value) const {
  return Use<host::LocalData>().SaveLocalData(GetKey(key), std::move(value));
}

Value LocalStorage::GetItem(std::string_view key, const Value& fallback) const {
  return Use<host::LocalData>().LoadLocalData(GetKey(key), fallback);
}

}  // namespace tovimar::ruz::ui
