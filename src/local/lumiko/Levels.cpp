/*
 * Turns stored experience into levels. The database keeps a running sum for each user and level
 * type, and `FromExp` works out level, progress and next threshold from it whenever they are
 * needed. `Add` changes one sum, while `Of` and `Self` read them back; `Self` alone also weighs
 * the level stored with the account.
 */
#include "local/lumiko/Levels.h"

#include <array>
#include <utility>

#include "local/state/Store.h"

namespace tovimar::local::lumiko::levels {
namespace {

constexpr std::int64_t kStep = 30;

struct Level {
  std::int64_t level = 1;
  std::int64_t current = 0;
  std::int64_t next = kStep;
};

// Each pass pays for one level and makes the next 30 dearer. With 100, 30 is paid for level 2 and
// 60 for level 3; the 10 left are short of 90, so the result is level 3 with 10 of 90.
Level FromExp(std::int64_t exp) {
  Level level;
  while (exp >= level.next) {
    exp -= level.next;
    ++level.level;
    level.next += kStep;
  }
  level.current = exp;
  return level;
}

Record Shown(std::int64_t type, const Level& level) {
  return {{"level_type", type},
          {"current_level", level.level},
          {"current_exp", level.current},
          {"next_exp", level.next}};
}

}  // namespace

std::optional<std::int64_t> TypeOfSubject(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, std::int64_t>, 10> kSubjects = {{
      {"国学", 1},
      {"思维", 2},
      {"数学", 2},
      {"语言", 3},
      {"物理", 4},
      {"化学", 5},
      {"生物", 6},
      {"编程", 10},
      {"人文", 12},
      {"科学", 13},
  }};
  for (const auto& [subject, type] : kSubjects) {
    if (subject == name) return type;
  }
  return std::nullopt;
}

Record Add(std::int64_t user, std::int64_t type, std::int64_t exp) {
  // Must be read before the upsert, since `level_up` compares both sums: from 20, adding 80 goes
  // from level 1 to level 3, which is 2 gained.
  const std::int64_t before =
      Db().Cell("SELECT exp FROM userLevels WHERE userId = ? AND levelType = ?", {user, type})
          .ToInteger()
          .value_or(0);
  Db().Run(
      "INSERT INTO userLevels(userId, levelType, exp) VALUES (?, ?, ?) "
      "ON CONFLICT(userId, levelType) DO UPDATE SET exp = exp + excluded.exp",
      {user, type, exp});
  const Level after = FromExp(before + exp);
  Record shown = Shown(type, after);
  shown.Set("level_up", after.level - FromExp(before).level);
  return shown;
}

List Of(std::int64_t user) {
  List levels;
  for (const Value& row : Db().Rows(
           "SELECT levelType, exp FROM userLevels WHERE userId = ? ORDER BY levelType", {user})) {
    levels.emplace_back(Shown(row["levelType"].ToInteger().value_or(0),
                              FromExp(row["exp"].ToInteger().value_or(0))));
  }
  return levels;
}

Record Self(std::int64_t user) {
  Level level = FromExp(
      Db().Cell("SELECT exp FROM userLevels WHERE userId = ? AND levelType = ?", {user, kTotal})
          .ToInteger()
          .value_or(0));
  const std::int64_t given =
      Db().Cell("SELECT level FROM users WHERE id = ?", {user}).ToInteger().value_or(1);
  // A given level 5 shows as 0 of 150 until the total reaches 300, where level 5 is earned; on a
  // tie the real progress is shown.
  if (given > level.level) level = {.level = given, .current = 0, .next = given * kStep};
  return {{"current_level", level.level}, {"current_exp", level.current}, {"next_exp", level.next}};
}

}  // namespace tovimar::local::lumiko::levels
