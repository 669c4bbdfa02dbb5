#pragma once

#include <string>
#include <string_view>

#include "engine/core/Text.h"
#include "engine/core/Value.h"

namespace tovimar::host {

/// Records of this machine that last across runs, one JSON file for each key under "local_data/".
/// A file that cannot be read is reported and never overwritten: its key then lasts for this run
/// only.
class LocalData {
 public:
  Value LoadLocalData(std::string_view key, const Value& fallback = {});
  /// Nil removes the key. False, after telling the user, when it could not be written.
  bool SaveLocalData(std::string_view key, Value value);

 private:
  struct Entry {
    Value value;
    bool damaged = false;
  };

  Entry& Load(std::string_view key);

  StringMap<Entry> entries_;
};

}  // namespace tovimar::host
