#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace tovimar::ruz::ui {

/// Items that the windows of one domain share until the program ends.
class SessionStorage final : public Object {
 public:
  explicit SessionStorage(std::string_view domain = {});

  void Init(std::string_view domain);
  /// Nil removes the item.
  void SetItem(std::string_view key, Value value) { items_->Set(key, std::move(value)); }
  Value GetItem(std::string_view key) const { return (*items_)[key]; }
  /// Gives the domain new items; storages made before keep the old ones.
  void Clear();

 private:
  std::string domain_;
  std::shared_ptr<Record> items_;
};

/// A domain's items in the host's local data, which last across runs.
class LocalStorage final : public Object {
 public:
  explicit LocalStorage(std::string_view domain = {});

  void Init(std::string_view domain) { domain_ = domain; }
  std::string GetKey(std::string_view key) const;
  /// False when it could not be written.
  bool SetItem(std::string_view key, Value value) const;
  Value GetItem(std::string_view key, const Value& fallback = {}) const;

 private:
  std::string domain_;
};

}  // namespace tovimar::ruz::ui
