#pragma once

#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace tovimar::ruz::blockly::sandbox {

/// The log that sandboxed code writes with `Log:Info(...)`: a text buffer that keeps the messages
/// at or above its level. FATAL ranks below ERROR, as the level table has always had it.
class Log final : public Object {
 public:
  /// 0 for a name outside the table; compared in upper case.
  static int LevelNumber(std::string_view name);

  void Reset();
  /// A name outside the table keeps the level as it is.
  void SetLevel(std::string_view level);
  void Write(std::string_view level, const Value& message);
  const std::string& GetText() const { return out_; }
  void Clear() { out_.clear(); }

  /// The methods of the table under their script names (`Debug`, `Info`, …, `GetText`).
  static void Describe();

 private:
  std::string out_;
  int level_ = 1;
};

}  // namespace tovimar::ruz::blockly::sandbox
