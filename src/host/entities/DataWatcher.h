#pragma once

#include <cstddef>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/Value.h"

namespace tovimar::host {

struct WatchedObject {
  int id = 0;
  Value value;

  bool operator==(const WatchedObject&) const = default;
};

/// An entity's numbered fields (model, skin, animation) and which of them changed since they were
/// last sent. Header-only, so a server can keep one per player without the rest of the host.
class DataWatcher {
 public:
  using Objects = std::vector<WatchedObject>;

  /// Ids are below this, which bounds what a peer can make us hold.
  static constexpr int kMaxFields = 32;

  const Value& GetField(int id) const {
    static const Value kAbsent;
    const auto found = fields_.find(id);
    return found == fields_.end() ? kAbsent : found->second.value;
  }

  void SetField(int id, Value value) {
    if (id < 0 || id >= kMaxFields || GetField(id) == value) return;
    fields_[id] = {std::move(value), true};
    hasChanges_ = true;
  }

  /// Sends a field that is set with the next changes, as if it had just changed.
  void MarkChanged(int id) {
    const auto found = fields_.find(id);
    if (found == fields_.end()) return;
    found->second.changed = hasChanges_ = true;
  }

  bool HasChanges() const { return hasChanges_; }

  Objects GetAllObjectList() const {
    Objects all;
    for (const auto& [id, field] : fields_) all.push_back({id, field.value});
    return all;
  }

  /// The fields that changed since the last call.
  Objects UnwatchAndReturnAllWatched() {
    Objects changed;
    for (auto& [id, field] : fields_) {
      if (std::exchange(field.changed, false)) changed.push_back({id, field.value});
    }
    hasChanges_ = false;
    return changed;
  }

  void UpdateWatchedObjectsFromList(std::span<const WatchedObject> objects) {
    for (const WatchedObject& object : objects) SetField(object.id, object.value);
  }

  /// The wire form: a list of `{id, value}` pairs, or `{id}` for a field that was cleared.
  static Value WriteObjectsInListToData(std::span<const WatchedObject> objects) {
    List data;
    for (const auto& [id, value] : objects) {
      data.push_back(value.IsNil() ? List{id} : List{id, value});
    }
    return data;
  }

  /// Leaves out the entries that are malformed.
  static Objects ReadWatchebleObjects(const Value& data) {
    Objects objects;
    for (const Value& entry : data.Items()) {
      const auto id = entry.At(0).AsInteger();
      if (!id || *id < 0 || *id >= kMaxFields) continue;
      objects.push_back({static_cast<int>(*id), entry.At(1)});
    }
    return objects;
  }

 private:
  struct Field {
    Value value;
    bool changed = false;
  };

  std::map<int, Field> fields_;
  bool hasChanges_ = false;
};

}  // namespace tovimar::host
