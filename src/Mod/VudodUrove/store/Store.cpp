#include "Mod/VudodUrove/store/Store.h"

namespace tovimar::vudod {

Store::Store()
    : storeList_{{"user", user_},
                 {"world", world_},
                 {"lesson", lesson_},
                 {"page", std::make_shared<TypedStore>()}} {}

void Store::Remove(StorePath key) {
  if (TypedStore* store = Find(key)) store->Remove(key);
}

void Store::AddStore(std::string_view type, std::shared_ptr<TypedStore> store) {
  storeList_.insert_or_assign(std::string(type), std::move(store));
}

Value Store::Get(std::string_view key) const {
  const StorePath path = GetStorePath(key);
  const TypedStore* store = Find(path);
  return store ? store->Get(path.name) : Value();
}

void Store::Set(std::string_view key, Value value) {
  const StorePath path = GetStorePath(key);
  if (TypedStore* store = Find(path)) store->Set(path.name, std::move(value));
}

Value Store::Action(std::string_view key) const {
  const StorePath path = GetStorePath(key);
  const TypedStore* store = Find(path);
  return store ? store->Action(path.name) : Value();
}

Value Store::Getter(std::string_view key) const {
  const StorePath path = GetStorePath(key);
  const TypedStore* store = Find(path);
  return store ? store->Getter(path.name) : Value();
}

void Store::Subscribe(std::string_view key, const Value& callback) {
  const StorePath path = GetStorePath(key);
  if (TypedStore* store = Find(path)) store->Subscribe(path.name, callback);
}

void Store::Unsubscribe(std::string_view key) {
  const StorePath path = GetStorePath(key);
  if (TypedStore* store = Find(path)) store->Unsubscribe(path.name);
}

TypedStore* Store::Find(StorePath key) const {
  const auto store = storeList_.find(key.type);
  return key.name.empty() || store == storeList_.end() ? nullptr : store->second.get();
}

}  // namespace tovimar::vudod
