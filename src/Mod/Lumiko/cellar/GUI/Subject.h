#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The user's level in each of the six graded subjects, asked of the service at every opening:
/// `Use<SubjectPage>()`. The page opens once the answer, or the failure, is in; levels that found
/// no service are asked for again while the page stays open.
class SubjectPage {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/Subject.html";

  void ShowPage();
  void GetLevels();
  void OnInitSubject();
  void InitWindow();
  void OnInit(const AdaptWindow& window);
  void OnClickBlock(const Value& block_id);

  /// One of the six graded subjects, as the page shows it.
  struct Subject {
    std::int64_t index = 0;
    std::string name;
    std::string chname;
    std::string icon;
    std::int64_t subject_id = 0;
    std::string level;
    /// Of the way to the next level; not finite for a level without a next one.
    double percent = 0;
    double current_exp = 0;
    double next_exp = 30;
  };

  std::vector<Subject> subject_list;
  bool is_inited = false;
  /// The levels did not come: the page says so instead of showing every subject at its first
  /// level.
  bool levels_missing = false;
  AdaptWindow page;

 private:
  Subject* Find(const Value& levelType);
  /// Opening, the page opens with the answer; else the open page shows it.
  void AskForLevels(bool opening);
  void Fill(host::Page& shown) const;

  /// While the page says that the levels did not come.
  api::AskWhileOpen levelsAgain_;
  /// Requests for the levels not yet answered: the page asks again only when none is.
  int levelsOnTheWay_ = 0;
  Lifetime lifetime_;
};

}  // namespace tovimar::lumiko
