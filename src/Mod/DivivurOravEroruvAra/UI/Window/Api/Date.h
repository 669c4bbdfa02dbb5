#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Value.h"

namespace tovimar::ruz::ui {

/// A moment, in whole seconds since 1970; the present at first. Any date also serves scripts as the
/// class: `Date:new()`.
class Date final : public Object {
 public:
  Date();

  /// From a record as script::TimeOf reads it, or the present.
  void Init(const Value& date = {});
  /// As script::FormatDate gives it.
  Value GetDate(std::string_view format = "%c") const;

  std::int64_t GetTimeStamp() const { return timeStamp_; }
  void SetTimeStamp(std::int64_t timeStamp) { timeStamp_ = timeStamp; }

 private:
  std::int64_t timeStamp_;
};

}  // namespace tovimar::ruz::ui
