#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"
#include "engine/runtime/Timer.h"

namespace tovimar::lumiko {

/// A course's awards outside live lessons: each shows its lines as short gold toasts and adds to
/// the course's totals, which the settlement page shows 3000 ms after the course ends:
/// `Use<TaskSettlement>()`. Entering a course world clears the totals.
class TaskSettlement {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/TaskSettlement/TaskSettlement.html";
  static constexpr auto kLineEvery = 1200ms;
  static constexpr auto kTotalsAfter = 3000ms;

  struct ExpInfo {
    double totalCur = 0, totalNext = 1, totalLvUp = 0, totalLv = 0, totalPer = 0;
    double subjectCur = 0, subjectNext = 1, subjectLvUp = 0, subjectLv = 0, subjectPer = 0;
  };
  struct Totals {
    double totalExp = 0;
    double subjectExp = 0;
    std::string subjectName;
    std::string subjectUrl;
    ExpInfo exp;
  };
  struct PropTotal {
    double prop_num = 0;
    std::string prop_name;
    std::string prop_icon_url;
  };
  enum class LineType { totalExp, totalLvUp, subjectExp, subjectLvUp, prop };
  struct Line {
    std::string name;
    /// The amount, or the levels gained.
    double num = 0;
    LineType type = LineType::totalExp;
  };

  /// Answers the filter's operation, for as long as `owner` lives.
  void StaticInit(Lifetime& owner);

  void ShowPage(const Value& data, bool ifEnd);
  void Show();
  /// Drops the totals and the pages still to come: they are the child's who signed out.
  void Clear();
  Record GetUserInfo() const;
  Record GetSubjectInfo() const;
  /// The award's props sorted by id, then by count.
  List GetProps();
  ExpInfo GetExpinfo() const;
  std::vector<Line> GetOnceAward() const;
  void AddUpAaward();
  void ShowInfo();
  /// The line's text as the toast shows it.
  static std::string infoFormat(const Line& line);
  /// The icon of a subject's name; "" for one outside the table.
  static std::string SubjectUrl(std::string_view name);

  std::optional<Totals> allAward;
  std::optional<std::map<std::int64_t, PropTotal>> allProps;
  Value data;
  bool ifEnd = false;
  std::vector<Line> onceAward;
  std::size_t infoIndex = 0;
  /// The line being shown.
  std::optional<Line> curInfo;
  Timer timer;

 private:
  bool GivesSomething() const;
  void AddProps(bool toTotals);

  Timer endTimer_;
  Lifetime lifetime_;
};

}  // namespace tovimar::lumiko
