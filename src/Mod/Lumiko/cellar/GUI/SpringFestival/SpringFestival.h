#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The festival's fourteen days from 2021-02-04 00:00:00 local time: the course calendar, one or
/// two more courses a day, and the two billboards of the main hall that change daily:
/// `Use<Course>()`.
class Course {
 public:
  static constexpr char kUrl[] = "Mod/Lumiko/cellar/GUI/SpringFestival/Course.html";
  static constexpr int kDays = 14;

  struct Entry {
    std::int64_t date = 0;
    bool lock = true;
    std::string name;
    std::int64_t worldId = 0;
  };
  struct Board {
    std::string title;
    std::string content;
    std::int64_t worldId = 0;
  };

  /// The event day at a moment: 0 until the start has passed, then whole days since it plus
  /// one, at most 14.
  static int EventDay(std::int64_t unixTime);

  Course();
  void ShowPage();
  /// The title and main pictures of board `type` (1 or 2) for today, and its world.
  std::tuple<std::string, std::string, std::int64_t> GetBillboard(const Value& type) const;
  void GetPageCtrl(const std::shared_ptr<host::Page>& page) { page_ = page; }
  void RefreshPage();

  std::vector<Entry> CourseList;
  std::array<std::array<Board, 2>, kDays> BillboardList{};
  std::string originality;

 private:
  std::weak_ptr<host::Page> page_;
  std::optional<AdaptWindow> CoursePage;
};

/// The festival's contest entry form: contact details with the user's home world, kept by the
/// service; a successful submission saves and uploads the home: `Use<SpringFestival>()`.
class SpringFestival {
 public:
  static constexpr char kFormUrl[] = "Mod/Lumiko/cellar/GUI/SpringFestival/SpringFestival.html";
  static constexpr char kGradeUrl[] = "Mod/Lumiko/cellar/GUI/SpringFestival/Popup/ChooseGrade.html";
  static constexpr char kAddressUrl[] =
      "Mod/Lumiko/cellar/GUI/SpringFestival/Popup/ChooseAdress.html";
  static constexpr char kSuccessUrl[] = "Mod/Lumiko/cellar/GUI/SpringFestival/Popup/Success.html";
  static constexpr char kBackdropUrl[] = "Mod/Lumiko/cellar/GUI/Profile/EditNameEmptyPage.html";
  static constexpr std::size_t kIdeaLimit = 100;

  /// The form's typed fields, in the order in which they are checked.
  struct Entry {
    std::string name, tel, title, declaration, originality;
    Value district_code;
  };
  /// The refusal of the first check that fails, or none.
  static std::optional<std::string> Check(const Entry& entry);
  /// Characters of a UTF-8 text.
  static std::size_t Length(std::string_view text);

  static void Register(Lifetime& owner);
  static void StaticInit();

  void ShowPage(const Value& temp_data = {}, std::function<void(const Value&)> successCallback = {},
                const std::shared_ptr<host::Page>& page = {});
  void ShowChooseGradePage();
  void ShowChooseAdressPage();
  void ShowSuccessPage();
  void ClosePage();
  void Submit();
  void GetLogs();
  void GetGrades();
  std::optional<std::string> GetGradesByCode(const Value& code) const;
  /// The province, city and district names of the three codes, when the area tree has them all.
  std::optional<std::array<std::string, 3>> GetNameByCode(std::int64_t province, std::int64_t city,
                                                          std::int64_t district) const;
  void GetSelectLocation(std::string_view name, const std::shared_ptr<host::Page>& page = {});
  void GetPageCtrl(const std::shared_ptr<host::Page>& page) { page_ = page; }
  /// Keeps what was typed, then draws the page again from the fields.
  void RefreshPage();

  std::string name, tel, title, declaration, originality;
  Value gradeCode;
  std::string grade;
  Value district_code;
  std::string address;
  Value logs;
  List gradeList;
  Value select_page_table_province;
  Value select_page_table_city;
  Value select_page_table_area;
  /// The codes chosen on the address page so far.
  std::optional<std::int64_t> selected_province;
  std::optional<std::int64_t> selected_city;
  Value temp_data;
  Value SpringFestivalList;

 private:
  void FollowUser();
  void LoadAreas();
  /// Draws the form from the fields, reading nothing back from it.
  void Redraw();
  /// Draws an open chooser again, with what has come since.
  static void RefreshChooser(const std::optional<AdaptWindow>& chooser);
  void Fill(host::Page& page) const;
  static void Tip(const std::string& text);

  std::function<void(const Value&)> _successCallback;
  std::weak_ptr<host::Page> savePage;
  std::weak_ptr<host::Page> page_;
  std::optional<AdaptWindow> EmptyBG, SpringFestivalPage, ChooseGradePage, ChooseAdressPage,
      SuccessPage;
  std::optional<std::int64_t> owner_;
  bool areasLoaded_ = false;
  /// The last fetch of the grades or of the area tree found no service: the choosers say so.
  bool gradesMissing_ = false;
  bool areasMissing_ = false;
  /// While a chooser says that its list did not come.
  api::AskWhileOpen gradesAgain_, areasAgain_;
  /// Requests for the grades not yet answered: the chooser asks again only when none is.
  int gradesOnTheWay_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>();
};

}  // namespace tovimar::lumiko
