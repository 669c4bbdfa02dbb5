/*
 * Converts script values into numbers, counts, vectors and lists of vectors, and refuses what does
 * not fit. Every number passes through ReadWithin, which checks its type and range, while the
 * vector readers extend the name on the way down so that a message points at the exact entry. The
 * option functions look a name up in a table and read the entry only if it is truthy; otherwise
 * the caller's default, or no value, comes back.
 */
#include "Mod/ZazOvuLibrary/csg/Options.h"

#include "Mod/ZazOvuLibrary/utils/Failure.h"
#include "engine/data/TableNotation.h"

namespace tovimar::cad {
namespace {

/// Products of many such numbers are still finite.
constexpr double kLargestNumber = 1e12;
/// The work of a boolean grows with the square of this.
constexpr double kLargestCount = 10'000;

double ReadWithin(double limit, std::string_view tag, const Value& value, std::string_view name) {
  const std::optional<double> number = value.ToNumber();
  if (!number) Raise(tag, fmt::format("Parameter {} should be a number", name));
  // Negated so that NaN, which fails every comparison, is refused too.
  if (!(std::abs(*number) <= limit)) {
    Raise(tag, fmt::format("Parameter {0} should be between -{1:g} and {1:g}", name, limit));
  }
  return *number;
}

template <typename Vector>
Vector ReadVector(const Value& value, std::string_view name) {
  // A single 2 becomes (2, 2) or (2, 2, 2).
  if (!IsTable(value)) return Vector(ReadNumber(value, name));
  Vector vector{};
  // Script lists count from 1. Entries beyond the vector's length are not looked at.
  for (int i = 0; i < Vector::length(); ++i) {
    vector[i] = ReadNumber(notation::Item(value, i + 1), fmt::format("{}[{}]", name, i + 1));
  }
  return vector;
}

template <typename Vector>
std::vector<Vector> ReadVectorList(const Value& value, std::string_view name) {
  if (!IsTable(value)) throw ModelError(fmt::format("Parameter {} should be a list", name));
  std::vector<Vector> vectors;
  for (const Value& item : notation::Items(value)) {
    // A bad second component of the third entry of `points` is reported as points[3][2]. An entry
    // that is a plain number fills a whole vector.
    vectors.push_back(ReadVector<Vector>(item, fmt::format("{}[{}]", name, vectors.size() + 1)));
  }
  return vectors;
}

}  // namespace

bool IsTable(const Value& value) { return value.IsList() || value.IsRecord(); }
bool IsArray(const Value& value) { return !notation::Item(value, 1).IsNil(); }

double ReadNumber(const Value& value, std::string_view name) {
  return ReadWithin(kLargestNumber, "CSGFactory.parseOptionAsFloat", value, name);
}

int ReadCount(const Value& value, std::string_view name) {
  // The limit is checked first, so the conversion to int cannot overflow. 7.9 becomes 7 and -0.5
  // becomes -1; negative counts pass, down to the limit.
  return static_cast<int>(
      std::floor(ReadWithin(kLargestCount, "CSGFactory.parseOptionAsInt", value, name)));
}

Vec2 Read2DVector(const Value& value, std::string_view name) {
  return ReadVector<Vec2>(value, name);
}

Vec3 Read3DVector(const Value& value, std::string_view name) {
  return ReadVector<Vec3>(value, name);
}

std::vector<Vec2> Read2DVectorList(const Value& value, std::string_view name) {
  return ReadVectorList<Vec2>(value, name);
}

std::vector<Vec3> Read3DVectorList(const Value& value, std::string_view name) {
  return ReadVectorList<Vec3>(value, name);
}

std::optional<double> ParseOptionAsFloat(const Value& options, std::string_view name) {
  if (!options[name].IsTruthy()) return std::nullopt;
  return ReadNumber(options[name], name);
}

double ParseOptionAsFloat(const Value& options, std::string_view name, double fallback) {
  return ParseOptionAsFloat(options, name).value_or(fallback);
}

int ParseOptionAsInt(const Value& options, std::string_view name, int fallback) {
  // The fallback is returned as it is, without the limit on counts.
  return options[name].IsTruthy() ? ReadCount(options[name], name) : fallback;
}

Vec2 ParseOptionAs2DVector(const Value& options, std::string_view name, const Vec2& fallback) {
  return options[name].IsTruthy() ? Read2DVector(options[name], name) : fallback;
}

bool ParseOptionAsBool(const Value& options, std::string_view name, bool fallback) {
  const Value& given = options[name];
  // The texts "false" and "0" switch an option off even where the fallback is true, whereas a
  // plain false yields the fallback.
  return given.IsTruthy() ? given != Value("false") && given != Value("0") : fallback;
}

}  // namespace tovimar::cad
