#pragma once

#include <optional>
#include <string>

#include "engine/core/Value.h"
#include "engine/gui/Key.h"
#include "host/blocks/BlockPos.h"

namespace tovimar::ruz::tutorial {

namespace mouse_key {
inline constexpr int kOther = 0, kLeft = 1, kRight = 2, kAny = 3;
}

/// A click on a block, or the creation of one.
struct Click {
  std::string eventType;
  host::BlockPos pos;
  int blockId = 0;
  /// Absent for a creation.
  std::optional<int> handBlockId;
  int mouseKeyState = mouse_key::kOther;
  std::string mouseButton;
  gui::Modifiers modifiers;

  // As scripts have it.
  Record ToRecord() const;
  static Click FromRecord(const Value& record);
};

/// A rule that lets some clicks through. docs/tutorials.md lists the fields of its description.
class BlockStrategy : public Object {
 public:
  /// Later changes of the description do not count, but those inside its lists do.
  explicit BlockStrategy(const Value& description);

  /// A predicate of the description may throw ScriptError.
  bool IsMatch(const Click& click) const;

 private:
  bool IsMatchKeyPressed(const Click& click) const;
  bool IsMatchHandBlockId(const Click& click) const;
  bool IsMatchBlock(const Click& click) const;
  bool IsMatchBlockId(const Click& click) const;
  bool IsMatchBlockIdRange(const Click& click) const;
  bool IsMatchBlockPos(const Click& click) const;
  bool IsMatchBlockPosRange(const Click& click) const;
  /// Between the fields "min<name>" and "max<name>", both included.
  bool IsInRange(int value, std::string_view name) const;

  Record rule_;
};

}  // namespace tovimar::ruz::tutorial
