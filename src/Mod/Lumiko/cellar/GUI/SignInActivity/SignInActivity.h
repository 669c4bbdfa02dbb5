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

/// The circle sign-in, a calendar that repeats in cycles with one reward a day, and the festival
/// calendar that shares its pages: `Use<SignInActivity>()`. The HUD's left column reads the
/// calendar's kind to choose its sign-in button.
class SignInActivity {
 public:
  enum class SignType { NotSign = 0, Signin = 1, Signed = 2 };

  struct Day {
    std::int64_t index = 0;
    SignType state = SignType::NotSign;
    /// 2 a skin, anything else a currency or prop.
    std::int64_t type = 1;
    Value prop_id;
    Value prop_count;
    std::string prop_icon_url;
    std::string prop_name;
    std::string item_name;
    std::string item_path;
  };

  struct Calendar {
    Value start_date;
    Value end_date;
    std::int64_t type = 0;
    std::int64_t sign_count = 0;
    bool today_signed = false;
    std::int64_t total_count = 0;
    Value rewards;
    std::vector<Day> signlist;
  };

  static constexpr char kDayPage[] = "day";
  static constexpr char kNewYearPage[] = "new_year";
  static constexpr char kTipPage[] = "tip";

  /// The HUD's filters ("SignInActivity.*") and its sign-in button.
  static void Register(Lifetime& owner);

  /// Fetches the calendar; `callback` gets it after a successful answer.
  void OnInit(std::function<void(const Calendar&)> callback = {}) {
    RequestSignData(std::move(callback));
  }
  void RequestSignData(std::function<void(const Calendar&)> callback = {});
  /// Day states from the count and the today flag: at most one day is signable.
  void UpdateSignList();
  static void UpdateSignList(Calendar& model);
  const std::optional<Calendar>& GetDataModel();
  const std::vector<Day>& GetSignList();
  /// The calendar as the HUD's filter hands it out; nil before the first answer.
  Value DataModelValue();

  void Showpage(std::optional<std::string> pageName = std::nullopt);
  void ShowTipPage();
  std::string GetIcon(std::string_view imageName) const;

  void SignInDay();
  void ShowPresentsDay(std::int64_t signCount);
  void SignIn();
  void ShowPresents(std::int64_t signCount);
  /// The festival's days; with `flag` they are loaded again first.
  const Value& GetItems(bool flag = false);

  const std::string& curPageName() const { return curPageName_; }
  bool refreshFlag() const { return refreshFlag_; }

 private:
  /// The calendar belongs to the user signed in when it was fetched.
  void FollowUser();
  void FillMain(host::Page& page);
  void ShowSkin(const std::string& itemPath, const std::string& itemName);
  /// A sign-in that the service did not take as asked: it may have taken it all the same (an
  /// answer lost) or before (on another device), so the calendars are fetched as it has them.
  void NotSigned(const api::Response& response);
  /// The festival's days did not come: the open page says so, and asks again when `askAgain`
  /// (no service, not a refusal).
  void DaysMissing(bool askAgain);
  /// Both calendars as the service has them, into the open page.
  void Reload();

  std::string curPageName_ = kDayPage;
  std::optional<Calendar> DataModel;
  std::optional<AdaptWindow> windowMain_;
  std::optional<AdaptWindow> windowTip_;
  bool refreshFlag_ = false;
  Value festivalDays_;
  std::int64_t festivalSignCount_ = 0;
  bool festivalTodaySigned_ = false;
  std::optional<std::int64_t> owner_;
  /// The calendars asked for again after a sign-in that got no answer.
  api::WhenServiceBack back_;
  /// The calendar asked for again when it did not come before the first answer, for the HUD.
  api::WhenServiceBack listBack_;
  /// The festival's days asked for again while the open page has none that came.
  api::WhenServiceBack daysBack_;
  bool festivalDaysCame_ = false;
  bool festivalDaysMissing_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>();
};

}  // namespace tovimar::lumiko
