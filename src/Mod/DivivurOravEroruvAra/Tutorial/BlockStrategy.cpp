/*
 * Decides whether a click on a block, or the creation of one, satisfies a rule that a script has
 * described. The constructor lays the description's fields over defaults in rule_; IsMatch then
 * tests the event type, the keys, the block in hand and at last the block itself, and stops at the
 * first test that fails. Click converts to and from the record form that scripts use.
 */
#include "Mod/DivivurOravEroruvAra/Tutorial/BlockStrategy.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/script/Binding.h"
#include "engine/script/Script.h"

namespace tovimar::ruz::tutorial {
namespace {

// The names set here also tell the constructor which fields to copy, so a field without a default
// has to be named in its second loop. The zeros matter: a rule that says nothing of shift, ctrl or
// alt asks for all three to be up.
Record Defaults() {
  Record rule{{"type", "BlockId"}, {"mouseKeyState", mouse_key::kAny}};
  for (const char* name : {"blockId", "blockX", "blockY", "blockZ", "minBlockId", "minBlockX",
                           "minBlockY", "minBlockZ", "maxBlockId", "maxBlockX", "maxBlockY",
                           "maxBlockZ", "shiftKeyState", "ctrlKeyState", "altKeyState"}) {
    rule.Set(name, 0);
  }
  return rule;
}

bool Lists(const Value& list, const Value& wanted) {
  // The list is copied afresh for each test, which is how later changes inside it take effect.
  const Value items = script::Copy(list);
  return std::ranges::count(items.Items(), wanted) > 0;
}

/// For a condition that is absent, one value, or a list of values.
bool Allows(const Value& condition, const Value& given) {
  return condition.IsNil() || condition == given || Lists(condition, given);
}

// State 1 asks for the key to be held, 0 for it to be up, and 2 takes both; another value matches
// neither. With state 1 and the key up, 1 is compared with 0 and the test fails.
bool AllowsKey(const Value& state, bool held) {
  constexpr int kEither = 2;
  return state == kEither || state == (held ? 1 : 0);
}

bool IsAt(const Record& place, host::BlockPos pos) {
  return place["blockX"] == pos.x && place["blockY"] == pos.y && place["blockZ"] == pos.z;
}

}  // namespace

Record Click::ToRecord() const {
  return {{"event_type", eventType},
          {"blockX", pos.x},
          {"blockY", pos.y},
          {"blockZ", pos.z},
          {"blockId", blockId},
          {"handBlockId", handBlockId},
          {"mouseKeyState", mouseKeyState},
          {"mouseButton", mouseButton},
          {"shift_pressed", modifiers.shift},
          {"ctrl_pressed", modifiers.control},
          {"alt_pressed", modifiers.alt}};
}

// A number that is missing or does not convert becomes 0. The block in hand stays absent instead,
// so that a creation differs from a click with id 0 in hand.
Click Click::FromRecord(const Value& record) {
  const auto number = [&](const char* name) { return FromValue<int>(record[name]).value_or(0); };
  return {.eventType = record["event_type"].TextOr(),
          .pos = {number("blockX"), number("blockY"), number("blockZ")},
          .blockId = number("blockId"),
          .handBlockId = FromValue<int>(record["handBlockId"]),
          .mouseKeyState = number("mouseKeyState"),
          .mouseButton = record["mouseButton"].TextOr(),
          .modifiers = {.shift = record["shift_pressed"].IsTruthy(),
                        .control = record["ctrl_pressed"].IsTruthy(),
                        .alt = record["alt_pressed"].IsTruthy()}};
}

BlockStrategy::BlockStrategy(const Value& description) : rule_(Defaults()) {
  const auto take = [&](const std::string& name) {
    // A falsy value counts as not given and leaves the default in place.
    if (Value given = script::Index(description, name); given.IsTruthy()) {
      rule_.Set(name, std::move(given));
    }
  };
  for (const auto& [name, fallback] : Defaults()) take(name);
  for (const char* name : {"blockIdList", "blockPosList", "handBlockId", "eventType"}) take(name);
}

bool BlockStrategy::IsMatch(const Click& click) const {
  // The order matters to scripts: a handBlockId predicate runs after the event type and keys have
  // passed, so it is not called for clicks they rule out.
  return Allows(rule_["eventType"], click.eventType) && IsMatchKeyPressed(click) &&
         IsMatchHandBlockId(click) && IsMatchBlock(click);
}

bool BlockStrategy::IsMatchKeyPressed(const Click& click) const {
  const Value& button = rule_["mouseKeyState"];
  return AllowsKey(rule_["shiftKeyState"], click.modifiers.shift) &&
         AllowsKey(rule_["ctrlKeyState"], click.modifiers.control) &&
         AllowsKey(rule_["altKeyState"], click.modifiers.alt) &&
         (button == mouse_key::kAny || button == click.mouseKeyState);
}

bool BlockStrategy::IsMatchHandBlockId(const Click& click) const {
  const Value& condition = rule_["handBlockId"];
  // The predicate gets the whole click as a record, not just the id, and the truthiness of its
  // result decides.
  if (condition.IsFunction()) return condition.Call({click.ToRecord()}).IsTruthy();
  return Allows(condition, click.handBlockId);
}

bool BlockStrategy::IsMatchBlock(const Click& click) const {
  using Test = bool (BlockStrategy::*)(const Click&) const;
  struct Type {
    std::string_view name;
    Test place, id;
  };
  constexpr Test kPos = &BlockStrategy::IsMatchBlockPos;
  constexpr Test kBox = &BlockStrategy::IsMatchBlockPosRange;
  constexpr Test kId = &BlockStrategy::IsMatchBlockId;
  constexpr Test kIdRange = &BlockStrategy::IsMatchBlockIdRange;
  // Each type pairs a test of the place with a test of the id, and a null test passes.
  // "BlockPosRangeId" needs the box and the id, "All" needs neither, and a type that is not in the
  // table matches nothing.
  static constexpr Type kTypes[] = {{"All", nullptr, nullptr},
                                    {"BlockId", nullptr, kId},
                                    {"BlockIdRange", nullptr, kIdRange},
                                    {"BlockPos", kPos, nullptr},
                                    {"BlockPosId", kPos, kId},
                                    {"BlockPosIdRange", kPos, kIdRange},
                                    {"BlockPosRange", kBox, nullptr},
                                    {"BlockPosRangeId", kBox, kId},
                                    {"BlockPosRangeIdRange", kBox, kIdRange}};

  const auto passes = [&](Test test) { return !test || (this->*test)(click); };
  return std::ranges::any_of(kTypes, [&](const Type& type) {
    return rule_["type"] == type.name && passes(type.place) && passes(type.id);
  });
}

bool BlockStrategy::IsMatchBlockId(const Click& click) const {
  // The single id and the list are alternatives; a hit in one is enough.
  return rule_["blockId"] == click.blockId || Lists(rule_["blockIdList"], click.blockId);
}

bool BlockStrategy::IsMatchBlockIdRange(const Click& click) const {
  return IsInRange(click.blockId, "BlockId");
}

bool BlockStrategy::IsMatchBlockPos(const Click& click) const {
  const Value places = script::Copy(rule_["blockPosList"]);
  return IsAt(rule_, click.pos) || std::ranges::any_of(places.Items(), [&](const Value& place) {
           return IsAt(place.Fields(), click.pos);
         });
}

bool BlockStrategy::IsMatchBlockPosRange(const Click& click) const {
  return IsInRange(click.pos.x, "BlockX") && IsInRange(click.pos.y, "BlockY") &&
         IsInRange(click.pos.z, "BlockZ");
}

bool BlockStrategy::IsInRange(int value, std::string_view name) const {
  // For the name "BlockX" the bounds are minBlockX and maxBlockX. With 3 and 5, the values 3 and 5
  // pass and 6 fails; a bound that is not a number fails the test.
  const auto lowest = rule_[std::string("min").append(name)].AsNumber();
  const auto highest = rule_[std::string("max").append(name)].AsNumber();
  return lowest && highest && *lowest <= value && value <= *highest;
}

}  // namespace tovimar::ruz::tutorial
