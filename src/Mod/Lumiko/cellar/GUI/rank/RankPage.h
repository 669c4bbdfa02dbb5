#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The older ranking pages (subject levels, game scores, time-limited activities, families) and
/// the daily ranking of the last-one-standing quiz: `Use<RankPage>()`. The four rankings wait
/// for the service's answer; the activity list and the quiz ranking do not.
class RankPage {
 public:
  static constexpr char kStandToEndPage[] = "Mod/Lumiko/cellar/GUI/rank/standtoend.html";

  /// "Mod.Lumiko.RankPage.ShowPage" and "Mod.Lumiko.RankPage.ShowStandToEndPage", while `owner`
  /// lives.
  static void Register(Lifetime& owner);

  /// The rows and a list holding the own row; both empty unless the answer's code is 200.
  struct Lists {
    List rows;
    List own;
    /// The ranking did not come: no rows is no answer, not an empty board.
    bool missing = false;
    /// It found no service, which may answer later.
    bool lost = false;
  };
  struct Query;
  /// `range` 1 is the world, 2 the user's friends.
  Lists GetSubjectItem(const Value& id, int range);
  Lists GetGameItem(const Value& id, int range);
  Lists GetActivityItem(const Value& id, int range, const Value& activity_id);
  /// "week" or "total".
  Lists GetSchoolyardItem(const std::string& type);
  /// Asks for the time-limited activities once per run, even when that fails.
  void GetActivityLists();
  static std::string GetIconPathBySchoolyard(std::string_view name);
  /// 1 subjects, 2 games, 3 activities, 4 families; `bShow` false hides the page switcher.
  void ShowPage(const Value& PageIndex, const Value& bShow = {});
  void ShowStandToEndPage();
  /// 1 today's ranking, 2 yesterday's; `page` is refreshed 0.1 s after the answer, which also
  /// lights its day.
  void GetRankTable(const Value& choose_index, const std::weak_ptr<host::Page>& page);

  std::map<std::string, ShowRecord, std::less<>> params;
  std::optional<AdaptWindow> ui;
  Value pi;
  bool bForceHide = false;
  List userinfo;
  List myinfo;
  /// Whether the ranking shown did not come.
  bool missing_ = false;
  int ShowActivityNavig = 0;
  std::optional<List> activity_navig;
  std::optional<AdaptWindow> STEUI;
  List StandtoendRank;
  bool ste_show_empty_content = false;
  bool is_get_sterank_info = false;
  /// Whether the stand-to-end page has no day's rounds to show because they did not come.
  bool steMissing_ = false;

 private:
  /// What the page shows beside the lists: the chosen subject, game, activity, range, period.
  struct Choice {
    std::string subject = "1";
    std::string game = "parkour";
    std::size_t activity = 1;
    int range = 1;
    std::string period = "week";
    std::int64_t day = 1;
  };
  void InitParams();
  void Open(const std::string& key);
  void Reload();
  std::optional<Query> ShownQuery() const;
  /// What a ranking brought, for the board shown.
  void Take(Lists lists);
  /// While the open board says that its ranking did not come.
  api::AskWhileOpen listAgain_;
  /// While the open stand-to-end page says that its rounds did not come.
  api::AskWhileOpen steAgain_;
  /// Counts the rankings asked for, so that a quiet one's answer knows whether it is still wanted.
  std::uint64_t asked_ = 0;
  /// A ranking that the board asked for by itself is on its way: it asks no other meanwhile.
  bool askingAgain_ = false;
  void Fill(host::Page& page) const;
  void FillStandToEnd(host::Page& page) const;
  Choice choice_;
  std::string shown_;
  std::weak_ptr<host::Page> page_;
  std::shared_ptr<int> alive_ = std::make_shared<int>();
};

}  // namespace tovimar::lumiko
