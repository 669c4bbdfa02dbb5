#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// Notice boards, the general advertising board of a caller's pictures and actions, the live
/// trial lessons, a campaign's sign-up and the J and K keys of the on-screen keyboard:
/// `Use<Researchers>()`. World programs reach it as the global `Researchers`; the actions they
/// hand over are dropped when their world goes.
class Researchers {
 public:
  static constexpr char IconsV1[] = "lumiko/image/textures/researchers/researchersV1.png";
  static constexpr char NoticeBGV1[] = "lumiko/image/textures/researchers/bg.png";
  static constexpr char PKV1[] = "lumiko/image/textures/researchers/PKV1.png";
  static constexpr char PKBGV1[] = "lumiko/image/textures/researchers/PKcontentBGV1.png";
  static constexpr char BuildingContentV1[] = "lumiko/image/textures/researchers/buildingV2.png";
  static constexpr char NoticeV1[] = "lumiko/image/textures/researchers/noticeV1.png";
  static constexpr char Activity[] = "lumiko/image/textures/researchers/activity.png";
  static constexpr char kLiveUrl[] = "Mod/Lumiko/cellar/GUI/Researchers/LiveActivity.html";

  /// An action of a world program, and whether the board closes after it.
  struct Button {
    std::string pic_path;
    Value func;
    bool need_close = true;
  };
  struct AdvertisingBoard {
    std::string content_pic;
    Button btn1;
    std::optional<Button> btn2;
  };
  struct LiveCourse {
    Value start_at, end_at, qq_url, wechat_image, people, timestamp;
  };

  /// The sprite `id` (1 to 7) of the button sheet as an image string; an unknown id gives "".
  static std::string GetResearchersIconHTMLStr(const Value& id);
  /// The code-block global `Researchers`; it checks a program's arguments.
  static Record Table();
  static void Register(Lifetime& owner);
  /// Gives world programs `Researchers`, `CustomizationPopup`, `Course`, `SpringFestival`,
  /// `ShareApp` and `RankPage`.
  static void AddCodeGlobals();

  void xiaoe();
  void ShowPage(const Value& id, const Value& url = {});
  /// A board of a program's arguments, checked by the binding.
  void ShowAdvertisingBoard(AdvertisingBoard board);
  void OperationActivityLive();
  void CloseOperationActivityLivePage();
  /// `letters` as a program gives them: a list of texts, "j" and "k" the known ones.
  void SetFeatBtnVisible(const Value& letters, bool visible = true);
  void HideFeatBtnVisible(const Value& letters) { SetFeatBtnVisible(letters, false); }
  /// Closes what a world's program opened and forgets its actions.
  void ForgetPrograms();
  /// A world program's function as a callback that hands it its argument; it does nothing once
  /// the program's world has gone, wherever it is kept by then.
  std::function<void(const Value&)> ProgramCallback(const Value& func) const;

  std::string link_url;
  std::string QQGroup;
  std::string advertising_board_pic;
  Button btn1, btn2;
  int btn_nums = 1;
  std::optional<std::vector<LiveCourse>> livingCoursesData;
  /// The lessons did not come: the page says so instead of that none can be joined.
  bool livingCoursesMissing = false;

 private:
  void Click(int button);
  void AskForLiveCourses();

  std::optional<AdaptWindow> ui;
  std::optional<AdaptWindow> advertising_board_ui;
  std::optional<AdaptWindow> LABG;
  std::optional<AdaptWindow> LAui;
  /// While the lessons page says that they did not come.
  api::AskWhileOpen liveAgain_;
  /// Requests for the lessons not yet answered: the page asks again only when none is.
  int liveOnTheWay_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>();
  /// Replaced when a world unloads, which ends the callbacks of its programs.
  std::shared_ptr<int> world_ = std::make_shared<int>();
};

/// A popup of picture entries, each with its own action: `Use<CustomizationPopup>()`, the
/// code-block global `CustomizationPopup`.
class CustomizationPopup {
 public:
  static constexpr char kUrl[] = "Mod/Lumiko/cellar/GUI/Researchers/CustomizationPopup.html";
  static constexpr char kPageName[] = "CustomizationPopup";

  struct Entry {
    std::string title;
    std::string pic_path;
    /// Absent: the entry says that its action is missing.
    Value func;
  };

  static Record Table();
  static std::string GetIconPathStr(const Value& index);

  void ShowPage(std::vector<Entry> data, std::optional<std::string> title_icon_path = {});
  void Click(std::size_t index);
  void ForgetPrograms();

  std::string title_icon_path;
  std::vector<Entry> DataSource;

 private:
  std::optional<AdaptWindow> window_;
};

}  // namespace tovimar::lumiko
