#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The older personal centre's profile tab: the six subject levels of the user shown, and the
/// way to the title page: `Use<InfoPage>()`.
class InfoPage {
 public:
  struct Subject {
    std::int64_t index = 0;
    std::string level = "1级";
    double percent = 0;
    Value current_exp = 0;
    Value next_exp = 30;
    double progress = 0;
    Value total_exp = 0;
    std::string name;
    std::string chname;
    std::string icon;
    std::int64_t subject_id = 0;
  };

  InfoPage() { OnInitSubject(); }

  void OnInit();
  void OneTimeInit() { is_inited = true; }
  /// The six subjects at their defaults.
  void OnInitSubject();
  /// Fetches the levels of the user that the personal centre shows; the window follows.
  void GetLevels();
  /// Opens the title page and remembers the window that asked.
  void ShowTitlePage(std::optional<AdaptWindow> window);
  /// The title page changed the worn title (nil for none).
  void TitleChanged(const Value& title_name);

  std::int64_t InfoPageIndex = 1;
  std::vector<Subject> subject_list;
  std::optional<AdaptWindow> infoPageWindow;
  std::optional<AdaptWindow> windowTitle;
  bool is_inited = false;
  /// The last levels asked for did not come: the window says so instead of the defaults.
  bool levelsMissing = false;

 private:
  std::uint64_t asked_ = 0;
};

/// The position, from 1, of the subject whose `subject_id` is `level_type`.
std::optional<std::size_t> GetSubjectIndex(const Value& level_type);

}  // namespace tovimar::lumiko
