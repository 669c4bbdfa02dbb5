#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace tovimar::lumiko_common {

/// The app's classes that a bridge talks to, and the script address of its replies.
struct NativeClasses {
  std::string_view java;
  std::string_view objc;
  std::string_view module;
};

/// What the two native bridges share: one current callback record each, replaced by every call,
/// the call itself on android and ios (nothing elsewhere), and the replies "name_parameters",
/// dispatched by name to the current record.
class Bridge {
 public:
  explicit Bridge(NativeClasses classes) : classes_(classes) {}

  /// A message of the app; one without an underscore, or for a name that the record lacks, is
  /// dropped. Whether a callback was called.
  bool Dispatch(std::string_view message) const;

 protected:
  /// `callbacks` maps reply names to functions of one text; nil clears it.
  void Replace(Value callbacks) { current_ = std::move(callbacks); }
  /// Calls the method, with its Java descriptor on android; none for a method that the table
  /// lacks, which on ios still registers the reply address.
  void Send(std::optional<std::pair<std::string_view, std::string_view>> method, Value options);

 private:
  NativeClasses classes_;
  Value current_;
};

/// Calls a callback of a record, a program's or the mod's, and logs what it raised: a program may
/// have ended before the reply came.
void CallBack(const Value& function, std::string_view parameters);

}  // namespace tovimar::lumiko_common
