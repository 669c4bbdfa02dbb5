#pragma once

#include <optional>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The user's level in each of the six graded subjects, asked of the service at every opening:
/// `Use<SubjectPage>()`. The page opens once the answer, or the failure, is in.
class SubjectPage {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/Subject.html";

  void ShowPage();
  void GetLevels();
  void OnInitSubject();
  void InitWindow();
  void OnInit(const AdaptWindow& window);
  void OnClickBlock(const Value& block_id);

  /// Six records {index, name, chname, icon, subject_id, level, percent, current_exp, next_exp,
  /// progress, total_exp}.
  List subject_list;
  bool is_inited = false;
  AdaptWindow page;

 private:
  std::optional<std::size_t> Find(const Value& levelType) const;

  Lifetime lifetime_;
};

}  // namespace tovimar::lumiko
