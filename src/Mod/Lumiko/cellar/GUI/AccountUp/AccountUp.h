#pragma once

#include <optional>
#include <string>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"
#include "engine/runtime/Timer.h"

namespace tovimar::lumiko {

/// A visitor binds a phone number, proven by an SMS code, and keeps the account:
/// `Use<AccountUp>()`. The scene says where the page was opened from, for the statistics.
class AccountUp {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/AccountUp/AccountUp.html";
  /// The shared blank backdrop (`Feedback::BG`) lies under the page at this order.
  static constexpr int kBackdropZOrder = 31;
  static constexpr int kCountdown = 60;

  /// The upgrade, its prompts and the visitor check answer under their names, and world programs
  /// load the check by its module path, for as long as `owner` lives.
  static void Init(Lifetime& owner);

  void ShowPage(int scene = 0);
  bool GetMobileCode();
  void OnSureBtnCLicked();
  void OnCancelBtnClicked();
  /// The statistics event's `type` for flag 1 open, 2 cancel, 3 confirm in the current scene.
  std::optional<int> GetStaticsData(int flag) const;
  static std::optional<std::string> GetIconPath(int type, std::string_view index);

  AdaptWindow ui;
  int track_scene = 0;
  std::optional<std::string> mobileToken;
  bool isClickedGetPhoneCaptcha = false;

 private:
  void Tick();
  void Upgraded(const std::string& mobile);
  /// Whether the service bound `mobile` to the visitor of `token`; an upgrade whose answer was
  /// lost may have done so.
  /// `refusal`, the service's refusal of a press, is told where no binding was made.
  void AskWhetherBound(const std::string& mobile, const std::string& token,
                       const std::optional<std::string>& refusal = std::nullopt);
  static void Refused(const std::string& message);
  void CloseBackdrop();

  int count_ = 0;
  Timer countdown_;
  api::WhenServiceBack unheard_;
  /// The number of the last upgrade that got no answer, until the service says what it holds.
  std::optional<std::string> unheardMobile_;
  Lifetime lifetime_;
};

/// The two prompts that lead a visitor to the upgrade page: `Use<AccountUpTips>()`.
class AccountUpTips {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/AccountUp/AccountUpTips.html";
  static constexpr char kEditNamePage[] =
      "Mod/Lumiko/cellar/GUI/AccountUp/EditNameAccountUpTips.html";

  void ShowPage();
  /// With the caller's `title` and `desc`.
  void ShowEditNameTips();
  void OnSureBtnClicked();
  void OnCancelBtnClicked();

  AdaptWindow ui;
  std::string title;
  std::string desc;

 private:
  void Open(const char* url, double top, bool rootParent = false);
};

/// What a visitor may not do: `CheckStatus` prompts and answers true for a visitor, false for
/// anybody else. One prompt at a time: `Use<VisitorLimit>()`.
class VisitorLimit {
 public:
  static constexpr char kModulePath[] = "Mod/Lumiko/cellar/GUI/AccountUp/VisitorLimit";
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/AccountUp/VisitorLimit.html";

  bool CheckStatus(const Value& record = {});
  void ShowVisitorLimitPage();
  void destroy();

  std::string PageTitle;
  std::string PageContent;
  Value source;
  bool PageShowed = false;
  AdaptWindow ui;
};

}  // namespace tovimar::lumiko
