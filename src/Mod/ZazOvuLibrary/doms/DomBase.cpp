/*
 * Converts between the comma-separated text of scene attributes and optional numbers or vectors.
 */
#include "Mod/ZazOvuLibrary/doms/DomBase.h"

#include "engine/core/Text.h"

namespace tovimar::cad::DomBase {

Triple GetXYZ(const Value& attribute) {
  // Three pieces fill all of x, y and z. Four, as in "1,2,3,4", leave x empty and give 3 and 4, so
  // GetVector refuses them; fewer than three give three empty values.
  const std::vector<std::string> pieces = text::Split(attribute.TextOr(), ",");
  if (pieces.size() < 3) return {};
  return {pieces.size() == 3 ? text::ParseNumber(pieces.front()) : std::nullopt,
          text::ParseNumber(pieces[pieces.size() - 2]), text::ParseNumber(pieces.back())};
}

std::optional<Vec3> GetVector(const Value& attribute) {
  const auto [x, y, z] = GetXYZ(attribute);
  if (!x || !y || !z) return std::nullopt;
  return Vec3{*x, *y, *z};
}

std::string ToFloat(double number) {
  // Adding zero turns -0 into 0.
  return fmt::format("{:.2f}", number + 0.0);
}

std::string ToXYZ(const Vec3& vector) {
  return fmt::format("{},{},{}", ToFloat(vector.x), ToFloat(vector.y), ToFloat(vector.z));
}

std::string Attribute(std::string_view name, std::string_view value) {
  return fmt::format(" {}=\"{}\"", name, xml::Escape(value));
}

}  // namespace tovimar::cad::DomBase
