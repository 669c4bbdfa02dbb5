#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Mod/VudodUrove/parser/MdParser.h"

/// What the history page shows, made from categories and entries.
namespace tovimar::vudod::history {

inline constexpr std::string_view kAll = "all";

/// The local date of that many days ago, as "20240315".
std::string Day(int daysAgo = 0);
std::string FormatDate(std::string_view date);
bool HasTag(const Record& entry, std::string_view tag);

/// Where both have a category or an entry, the fields of `second` win.
MdParser::Document Merge(MdParser::Document first, const MdParser::Document& second);
/// "all" comes first.
List Categories(const Record& tree);
/// A row of `type` "date" for each day, newest first, followed by its "world" rows or by an "empty"
/// one. Today and yesterday are always there.
List Rows(const std::vector<Record>& entries, std::string_view category);

}  // namespace tovimar::vudod::history
