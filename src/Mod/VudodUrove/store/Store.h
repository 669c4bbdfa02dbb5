#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "Mod/VudodUrove/store/Keys.h"
#include "Mod/VudodUrove/store/LessonStore.h"
#include "Mod/VudodUrove/store/UserStore.h"
#include "Mod/VudodUrove/store/WorldStore.h"
#include "engine/runtime/State.h"

namespace tovimar::vudod {

/// What the mod knows for the length of a run, under keys such as "user/token": `Use<Store>()`.
/// It keeps values, so a change to what was read shows only once it is set again; objects such as
/// the pages under "page/" are kept by handle. A key of an unknown type reads as absent and is not
/// written.
class Store {
 public:
  Store();

  // By typed key (Keys.h). An entry of the wrong type reads as absent.

  template <typename T>
  std::optional<T> Get(StoreKey<T> key) const {
    const TypedStore* store = Find(key);
    return store ? store->Get(key) : std::nullopt;
  }
  template <typename T>
  T GetOr(StoreKey<T> key, typename StoreKey<T>::Type fallback = {}) const {
    return Get(key).value_or(std::move(fallback));
  }
  /// Like Get without the copy: a snapshot that all readers share. Null when absent.
  template <typename T>
  std::shared_ptr<const T> View(StoreKey<T> key) const {
    const TypedStore* store = Find(key);
    return store ? store->View(key) : nullptr;
  }
  template <typename T>
  void Set(StoreKey<T> key, const typename StoreKey<T>::Type& data) {
    if (TypedStore* store = Find(key)) store->Set(key, data);
  }
  template <typename T>
  void SetOrRemove(StoreKey<T> key, const std::optional<typename StoreKey<T>::Type>& data) {
    data ? Set(key, *data) : Remove(key);
  }
  void Remove(StorePath key);

  UserStore& User() { return *user_; }
  WorldStore& World() { return *world_; }
  LessonStore& Lesson() { return *lesson_; }
  /// Gives another mod's keys a home, in place of any earlier store of that type.
  void AddStore(std::string_view type, std::shared_ptr<TypedStore> store);

  // By text, for the host and scripts.

  Value Get(std::string_view key) const;
  void Set(std::string_view key, Value value);
  void Remove(std::string_view key) { Remove(GetStorePath(key)); }
  /// The function behind a key such as "user/Login", or nil.
  Value Action(std::string_view key) const;
  /// The result of the getter behind a key such as "user/GetClientPassword", or nil.
  Value Getter(std::string_view key) const;
  /// "user/Login" names the signal `onLogin`.
  void Subscribe(std::string_view key, const Value& callback);
  void Unsubscribe(std::string_view key);

 private:
  TypedStore* Find(StorePath key) const;

  std::shared_ptr<UserStore> user_ = std::make_shared<UserStore>();
  std::shared_ptr<WorldStore> world_ = std::make_shared<WorldStore>();
  std::shared_ptr<LessonStore> lesson_ = std::make_shared<LessonStore>();
  StringMap<std::shared_ptr<TypedStore>> storeList_;
};

}  // namespace tovimar::vudod
