#pragma once

#include <array>
#include <optional>
#include <string>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The monthly sign-in calendar, its re-sign cards and its full-attendance reward:
/// `Use<SignInPage>()`. Every request blocks the main state; the three actions give the text that
/// the page shows, and none of them fetches the month again.
class SignInPage {
 public:
  static constexpr char kUrl[] = "Mod/Lumiko/cellar/GUI/SignIn/SignInPage.html";
  static constexpr char kRewardUrl[] = "Mod/Lumiko/cellar/GUI/SignIn/Popup/Reward.html";
  static constexpr char kDefaultIcon[] =
      "lumiko/image/textures/signin/signin_32bits.png#369 179 61 60";
  /// The grid has this many cells whatever the month's length: days 1 to 28, or, from the 29th,
  /// the 28 days that end today, so that today always has its cell.
  static constexpr std::size_t kCells = 28;

  struct Cell {
    std::int64_t date = 0;
    /// 0 not signed, 1 signed.
    std::int64_t state = 0;
    std::int64_t prop_id = 1;
    Value prop_num = 0;
    std::string prop_icon_url = kDefaultIcon;
  };
  struct Award {
    std::int64_t prop_id = 1;
    Value prop_num = 0;
    std::string prop_icon_url;
  };

  /// "Mod.Lumiko.GUI.SignInPage.*" for page files and the HUD.
  static void Register(Lifetime& owner);

  void ShowPage(bool bShow = true);
  void ShowPopup(const Value& index, bool bShow = true);
  std::optional<std::int64_t> GetSupplementCard();
  void GetSigninData(const std::string& month);
  void GetDayAward(const std::string& month);
  void initData();
  std::optional<std::string> SetSignin();
  /// The text to show: the service's, or nothing when no answer came.
  std::optional<std::string> retroactive(const std::string& date);
  std::optional<std::string> SetAward();

  /// "yyyy-MM" of the fields `year` and `month`.
  std::string MonthText() const { return year + "-" + month; }
  /// The day of the month of the first cell.
  std::int64_t FirstDay() const;

  std::optional<std::int64_t> supplement_card;
  std::array<Cell, kCells> signin_data{};
  std::int64_t signin_total_day = 0;
  bool full_attendance = false;
  bool gain_total_award = false;
  Award total_award;
  std::string year, month, day;
  std::int64_t ClickIndex = 0;
  bool bForceHide = false;
  /// The month's signed days, or its rewards, did not come: the page says so instead of offering
  /// every day to sign again or showing rewards of nothing.
  bool calendarMissing = false;
  bool awardsMissing = false;

 private:
  /// Fetches the month again into the open page, while a part of it is missing and once the
  /// service answers another request.
  void AskAgain();
  /// After an action that the service took: its wallet, and the month fetched again into the
  /// open page.
  void Done(const api::Response& response);
  /// After an action that the service refused or did not answer.
  void NotDone(const api::Response& response);
  /// The month fetched again into the open page, and asked for again while a part of it is not
  /// known.
  void Refetch();
  void KeepAsking();

  void Fill(host::Page& page) const;
  /// The reward popup of `ClickIndex`, as far as the rewards are known.
  void FillPopup(host::Page& page);
  /// The open calendar and popup drawn again from the month held.
  void RefreshShown();
  /// The cell of a day of the month, or none when the day has no cell.
  Cell* CellOf(std::int64_t date);
  void Act(const std::optional<std::string>& text);

  std::optional<AdaptWindow> ui;
  std::optional<AdaptWindow> popup;
  api::WhenServiceBack again_;
  /// An action got no answer: the service may have made it, so the month shown may be behind.
  bool monthUnheard_ = false;
};

}  // namespace tovimar::lumiko
