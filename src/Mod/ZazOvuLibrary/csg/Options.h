#pragma once

#include <string_view>
#include <vector>

#include "Mod/ZazOvuLibrary/utils/Types.h"
#include "engine/core/Value.h"

// Reads what scripts give. Text that holds a number counts as that number. Whatever does not fit,
// is not finite or is absurdly large throws ModelError; `name` is for its message.

namespace tovimar::cad {

bool IsTable(const Value& value);
/// A table with an entry at 1.
bool IsArray(const Value& value);

double ReadNumber(const Value& value, std::string_view name);
/// A resolution or a number of steps, rounded down.
int ReadCount(const Value& value, std::string_view name);
/// A list of numbers, or one number for every component.
Vec2 Read2DVector(const Value& value, std::string_view name);
Vec3 Read3DVector(const Value& value, std::string_view name);
/// A list's entries, up to its first gap.
std::vector<Vec2> Read2DVectorList(const Value& value, std::string_view name);
std::vector<Vec3> Read3DVectorList(const Value& value, std::string_view name);

// An option of a table. One that is absent or false is not given, and takes the default.
std::optional<double> ParseOptionAsFloat(const Value& options, std::string_view name);
double ParseOptionAsFloat(const Value& options, std::string_view name, double fallback);
int ParseOptionAsInt(const Value& options, std::string_view name, int fallback);
Vec2 ParseOptionAs2DVector(const Value& options, std::string_view name, const Vec2& fallback);
/// False also for the texts "false" and "0".
bool ParseOptionAsBool(const Value& options, std::string_view name, bool fallback = false);

}  // namespace tovimar::cad
