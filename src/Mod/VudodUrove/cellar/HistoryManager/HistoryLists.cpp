/*
 * Prepares the history of revisions for display: it merges two parsed documents, orders their
 * categories and groups their entries by day. Dates are eight digits, year first, so comparing
 * them as numbers also sorts them by time.
 */
#include "Mod/VudodUrove/cellar/HistoryManager/HistoryLists.h"

#include <algorithm>
#include <map>

#include "Mod/VudodUrove/helper/Utils.h"
#include "engine/core/Text.h"

namespace tovimar::vudod::history {

std::string Day(int daysAgo) {
  constexpr std::int64_t kSecondsADay = 86400;
  const std::string time =
      Utils::TimestampToDatetime(Utils::GetCurrentTime() - daysAgo * kSecondsADay);
  // Keeps what stands before the blank and drops the dashes: "2024-03-05 10:20:30" becomes
  // "20240305".
  return text::ReplaceAll(time.substr(0, time.find(' ')), "-", "");
}

std::string FormatDate(std::string_view date) {
  // Text of another length is returned as it came. "20240305" becomes 2024年03月05日, with a prefix
  // if it is today or yesterday.
  if (date.size() != 8) return std::string(date);
  std::string prefix;
  if (date == Day()) prefix = L("今天") + "-";
  if (date == Day(1)) prefix = L("昨天") + "-";
  return fmt::format("{}{}年{}月{}日", prefix, date.substr(0, 4), date.substr(4, 2),
                     date.substr(6));
}

bool HasTag(const Record& entry, std::string_view tag) {
  // Whole tags are compared, so "a" is not found in "ab,c".
  const std::vector<std::string> tags = text::Words(entry["tag"].TextOr(), ",");
  return std::ranges::find(tags, tag) != tags.end();
}

MdParser::Document Merge(MdParser::Document first, const MdParser::Document& second) {
  for (const auto& [name, category] : second.tree)
    first.tree.Set(name, Utils::MergeTable(first.tree[name].Fields(), category.Fields()));
  for (const Record& entry : second.items) {
    // Entries are the same when their `displayName` matches. A match is merged into the existing
    // entry, which keeps its place; the others go to the end.
    const auto same = std::ranges::find_if(first.items, [&](const Record& other) {
      return other["displayName"] == entry["displayName"];
    });
    same == first.items.end() ? first.items.push_back(entry) : same->Merge(entry);
  }
  return first;
}

List Categories(const Record& tree) {
  List categories;
  for (const auto& [name, category] : tree)
    categories.insert(name == kAll ? categories.begin() : categories.end(), category);
  return categories;
}

List Rows(const std::vector<Record>& entries, std::string_view category) {
  std::map<std::int64_t, List, std::greater<>> days;
  // Today and yesterday are entered beforehand, so both get a heading even without entries; other
  // days appear only when an entry falls on them. The map sorts from the highest date, so the
  // newest day comes first.
  for (const int daysAgo : {0, 1}) days.try_emplace(Value(Day(daysAgo)).ToInteger().value());
  for (const Record& entry : entries) {
    const auto date = entry["date"].ToInteger();
    // An entry without a numeric date, a revision or a name is left out, whatever the category.
    if (!date || !entry.Contains("revision") || !entry.Contains("displayName")) continue;
    if (category != kAll && !HasTag(entry, category)) continue;
    days[*date].push_back(Utils::MergeTable(entry, {{"type", "world"}}));
  }

  List rows;
  for (const auto& [date, worlds] : days) {
    rows.push_back(Record{{"type", "date"}, {"date", std::to_string(date)}});
    // Only the two days entered beforehand can be empty, and they get a placeholder row under
    // their heading.
    if (worlds.empty()) rows.push_back(Record{{"type", "empty"}});
    rows.insert(rows.end(), worlds.begin(), worlds.end());
  }
  return rows;
}

}  // namespace tovimar::vudod::history
