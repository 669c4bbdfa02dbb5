#pragma once

#include <string>
#include <string_view>

#include "Mod/ZazOvuLibrary/core/Tags.h"
#include "Mod/ZazOvuLibrary/utils/Types.h"
#include "engine/data/Xml.h"

/// The values of attributes in scene documents.
namespace tovimar::cad::DomBase {

/// What stands before the last two commas, between them and after them, where that is a number.
Triple GetXYZ(const Value& attribute);
/// Only when all three are there.
std::optional<Vec3> GetVector(const Value& attribute);

/// With two decimals.
std::string ToFloat(double number);
std::string ToXYZ(const Vec3& vector);
/// With the blank that goes before it.
std::string Attribute(std::string_view name, std::string_view value);

}  // namespace tovimar::cad::DomBase
