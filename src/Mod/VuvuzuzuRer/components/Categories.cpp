/*
 * Turns the platform's tags into the explorer's category bar, behind two fixed entries. The main
 * tag is held back as an id for queries.
 */
#include "Mod/VuvuzuzuRer/components/Categories.h"

#include <algorithm>

#include "Mod/VudodUrove/helper/Utils.h"

namespace tovimar::explorer {
namespace {

constexpr char kYellow[] = "YELLOW";
constexpr std::string_view kYellowTags[] = {"大赛作品", "我的学校"};
constexpr std::string_view kBlackTags[] = {"编程", "短片", "场景", "机器人", "计算机",
                                           "互动", "科学", "语文", "人文",   "艺术",
                                           "数学", "生物", "设计"};

// Matches the exact tag name, so a tag renamed on the platform loses its color; one in neither
// list has none.
std::optional<std::string> ColorOf(std::string_view tag) {
  if (std::ranges::count(kYellowTags, tag)) return kYellow;
  if (std::ranges::count(kBlackTags, tag)) return "BLACK";
  return std::nullopt;
}

}  // namespace

CategoryBar CategoryBar::FromTags(const List& tags) {
  // The hot entry must stay first: the main page opens the front category when no other is asked
  // for.
  CategoryBar bar{.categories = {{.id = Category::kHot, .value = L("热门"), .color = kYellow},
                                 {.id = Category::kNewest, .value = L("最新"), .color = kYellow}}};
  for (const Value& tag : tags) {
    const Id id = tag["id"].AsInteger().value_or(0);
    const std::string name = tag["tagname"].TextOr();
    if (name == kMainTag) {
      bar.mainId = id;
      continue;
    }
    const auto english =
        vudod::Utils::IsEnglish() ? tag["extra"]["enTagname"].ToText() : std::nullopt;
    bar.categories.push_back({.id = id, .value = name, .enValue = english, .color = ColorOf(name)});
  }
  return bar;
}

}  // namespace tovimar::explorer
