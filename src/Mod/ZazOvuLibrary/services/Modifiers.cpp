/*
 * Implements the script calls that move, turn, scale and colour a node. Each reads its values from
 * the front of the arguments and takes the node from the argument after them; Target resolves that
 * argument, or pushes a node when it is nil. Values are read and checked before Target is called,
 * so a call that is rejected for its values pushes nothing. Some bad values are just logged,
 * others throw a ModelError, which ends the build unless the script catches it.
 */
#include "Mod/ZazOvuLibrary/services/Modifiers.h"

#include <algorithm>

#include "Mod/ZazOvuLibrary/csg/Options.h"
#include "Mod/ZazOvuLibrary/services/ZazOvuEnvironment.h"
#include "Mod/ZazOvuLibrary/utils/Color.h"
#include "Mod/ZazOvuLibrary/utils/Failure.h"
#include "Mod/ZazOvuLibrary/utils/mathext.h"
#include "engine/data/TableNotation.h"

namespace tovimar::cad {
namespace {

/// Null for a table or a text in the place of the node, which changes nothing.
Node* Target(ZazOvuEnvironment& environment, const Value& object) {
  // Without a node argument, the change goes to a node that the environment pushes for it.
  if (object.IsNil()) return &environment.PushImplicitly();
  if (object.IsNumber() || object.IsBool()) {
    throw ModelError(fmt::format("{} is not a node", object.ToString()));
  }
  return object.AsObject<Node>().get();
}

/// The first three entries of a list; `missing` for each that is not there.
Vec3 ReadEntries(const Value& list, double missing, std::string_view name) {
  Vec3 entries(missing);
  for (int i = 0; i < 3; ++i) {
    // List items count from 1, vector entries from 0. A nil or false entry keeps `missing`.
    const Value& entry = notation::Item(list, i + 1);
    if (entry.IsTruthy()) entries[i] = ReadNumber(entry, name);
  }
  return entries;
}

/// A list of x, y and z, or of x and z.
std::optional<Vec3> ReadCoords(ZazOvuEnvironment& environment, const Value& list, double neutral,
                               std::string_view name) {
  const std::size_t count = notation::Items(list).size();
  if (count != 2 && count != 3) {
    environment.Log(fmt::format("{} should have 2 or 3 coords", name));
    return std::nullopt;
  }
  const Vec3 entries = ReadEntries(list, neutral, name);
  // With two entries, {3, 4} and a neutral of 0 are first read as (3, 4, 0) and then become (3, 0,
  // 4).
  return count == 3 ? entries : Vec3{entries.x, neutral, entries.y};
}

/// The numbers that the arguments begin with, three at most.
List LeadingNumbers(Args arguments) {
  List numbers;
  while (numbers.size() < 3 && arguments[numbers.size()].IsNumber()) {
    numbers.push_back(arguments[numbers.size()]);
  }
  return numbers;
}

Triple ToTriple(const Rgb& rgb) { return {rgb.x, rgb.y, rgb.z}; }

}  // namespace

void Translate(ZazOvuEnvironment& environment, Args arguments) {
  const List numbers = LeadingNumbers(arguments);
  const bool isList = IsTable(arguments[0]);
  if (!isList && numbers.empty()) return environment.Log("translate should have a coords array");

  const auto offset = ReadCoords(environment, isList ? arguments[0] : numbers, 0, "translate");
  if (!offset) return;
  // The node follows the list or the loose numbers: in translate(1, 2, 3, node) it is argument 3,
  // counted from 0, and after a list it is argument 1.
  if (Node* node = Target(environment, arguments[isList ? 1 : numbers.size()])) {
    node->SetTranslation(*offset);
  }
}

void Rotate(ZazOvuEnvironment& environment, Args arguments) {
  const Value& given = arguments[0];
  if (!given.IsTruthy()) return;
  if (!given.IsNumber() && !IsArray(given)) {
    throw ModelError("rotate should have an angle or an array of angles");
  }
  const Vec3 degrees =
      given.IsNumber() ? Read3DVector(given, "rotate") : ReadEntries(given, 0, "rotate");
  const Vec3 angles = degrees * mathext::kScriptPi / 180.0;
  if (Node* node = Target(environment, arguments[1])) {
    // Here x is pitch, y yaw and z roll, in degrees. The `rotation` attribute that DomNode reads
    // has another order, with x as yaw, and is not converted from degrees.
    node->SetRotation(
        Quaternion::FromEulerAngles({.yaw = angles.y, .roll = angles.z, .pitch = angles.x}));
  }
}

void Scale(ZazOvuEnvironment& environment, Args arguments) {
  const Value& given = arguments[0];
  if (!given.IsTruthy()) return;
  if (!given.IsNumber() && !IsArray(given)) {
    return environment.Log("scale should have a coords array");
  }
  const std::optional<Vec3> factors =
      given.IsNumber() ? Read3DVector(given, "scale") : ReadCoords(environment, given, 1, "scale");
  if (!factors) return;
  if (Node* node = Target(environment, arguments[1])) node->SetScale(*factors);
}

void Color(ZazOvuEnvironment& environment, Args arguments) {
  if (!arguments[0].IsTruthy()) return;
  const List numbers = LeadingNumbers(arguments);
  // Just three leading numbers count as a colour; otherwise the first argument alone is the colour
  // and the second the node.
  const bool areNumbers = numbers.size() == 3;
  const Value given = areNumbers ? numbers : arguments[0];

  // Stays empty in all three parts if the value is neither a name nor an array, and is set on the
  // node even so. Entries that an array lacks become 1.
  Triple tag;
  if (const std::string* name = given.AsString()) tag = ToTriple(color::GetValue(*name));
  if (IsArray(given)) tag = ToTriple(ReadEntries(given, 1, "color"));
  if (Node* node = Target(environment, arguments[areNumbers ? 3 : 1])) node->SetTag(kColorTag, tag);
}

}  // namespace tovimar::cad
