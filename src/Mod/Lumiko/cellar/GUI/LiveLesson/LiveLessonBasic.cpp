#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonBasic.h"

#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/data/Pattern.h"
#include "engine/runtime/State.h"
#include "host/core/GameLogic.h"

namespace tovimar::lumiko::LiveLessonBasic {
namespace {

/// Three numbers joined by commas, each of which may begin with "~".
bool IsPosition(std::string_view text) {
  static const Pattern kPosition("^~?%-?%d+%.?%d*,%s*~?%-?%d+%.?%d*,%s*~?%-?%d+%.?%d*$");
  return kPosition.FoundIn(text);
}

}  // namespace

bool IsInLiveLesson() { return Use<SystemLumiko>().isLiveLesson; }

Value GetWorldInfo() {
  const Value& room = Use<SystemLumiko>().LiveLessonData;
  return room.IsRecord() ? room : Value(Record());
}

bool RunRUZCommand(std::string_view commandName, const Value& params) {
  if (commandName != "movegroup") return false;
  const std::string position = params["position"].TextOr();
  // Both become options of a command line that every client of the room runs.
  if (!IsPosition(position)) return false;
  const Value& group = params["group"];
  const auto number = group.ToInteger();
  if (!group.IsNil() && !number) return false;
  // Without a group of its own the caller's group moves, which the room's student list knows.
  std::string line = "/ruz cmd liveLesson movegroup";
  if (number) line += fmt::format(" -group={}", *number);
  return host::GameLogic::RunCommand(line + " -position=" + position);
}

}  // namespace tovimar::lumiko::LiveLessonBasic
