#pragma once

#include <string_view>

#include "engine/core/Value.h"

namespace tovimar::lumiko_common {

/// The 27 functions that every code-block program has (questions, answers, learn records,
/// scores, awards, props, the last-one-standing game, the live classroom, lead data, new-year
/// tasks, sharing): `Use<CodeApi>()`. Each makes one call of the education service, the share
/// bridge or the classroom and gives the program plain values. The synchronous ones block the
/// main state until the service has answered; the four asynchronous ones write `data` of the
/// table that the program passed when the answer comes, which is harmless after the program has
/// stopped.
class CodeApi {
 public:
  CodeApi();

  /// By name; a program looks its function up here at each call, so a replaced entry counts at
  /// once, also in programs that started before.
  const Record& Functions() const { return functions_; }
  void Replace(std::string_view name, Value function) { functions_.Set(name, std::move(function)); }

  /// "课件不存在", in each field that the service did not give.
  static constexpr char kNotFound[] = "课件不存在";

 private:
  Record functions_;
};

/// `System.Lumiko.Coursewares.id` while a course world record is held, even when it has none;
/// else the parameter `courseware_id` as text, or nil.
Value CoursewareId();

}  // namespace tovimar::lumiko_common
