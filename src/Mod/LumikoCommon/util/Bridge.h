#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace tovimar::lumiko_common {

/// What the two native bridges share: one current callback record each, replaced by every call,
/// and the replies "name_parameters" dispatched by name to it.
class BridgeReplies {
 public:
  /// `callbacks` maps reply names to functions of one text; nil clears it.
  void Replace(Value callbacks) { current_ = std::move(callbacks); }
  const Value& Current() const { return current_; }
  /// Splits at the first underscore and calls the current record's function of that name; a
  /// message without one, or for a name that the record lacks, is dropped. Whether it was called.
  bool Dispatch(std::string_view message) const;

 private:
  Value current_;
};

/// Calls a callback of a record, a program's or the mod's, and logs what it raised: a program may
/// have ended before the reply came.
void CallBack(const Value& function, std::string_view parameters);

/// The platform of the native calls: "android" or "ios"; none elsewhere.
std::optional<std::string> NativePlatform();

}  // namespace tovimar::lumiko_common
