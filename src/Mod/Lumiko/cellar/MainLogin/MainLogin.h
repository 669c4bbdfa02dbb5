#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "common/http/Reply.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"
#include "engine/runtime/Timer.h"
#include "host/ui/Page.h"

namespace tovimar::lumiko {

/// The education client's sign-in: by SMS code, by password, as a visitor, or silently with a
/// kept token: `Use<MainLogin>()`. A sign-in remembers the session and hands back to the host's
/// start-up sequence, whose next page is role creation or the after-login console.
class MainLogin {
 public:
  enum class Method { Code = 1, Password = 2, Visitor = 3, QQ = 4, WeChat = 5 };

  static constexpr char kCodePage[] = "Mod/Lumiko/cellar/MainLogin/MainLogin.html";
  static constexpr char kPasswordPage[] = "Mod/Lumiko/cellar/MainLogin/MainLoginPassword.html";
  static constexpr char kBackgroundPage[] = "Mod/Lumiko/cellar/MainLogin/LoginBackgroundPage.html";
  static constexpr char kLoadingPage[] = "Mod/Lumiko/cellar/MainLogin/Loading.html";
  static constexpr char kUserAgreement[] = "Mod/Lumiko/cellar/UserAgreement/UserAgreement.html";
  static constexpr char kPrivacyPolicy[] = "Mod/Lumiko/cellar/UserAgreement/PrivacyPolicy.html";
  static constexpr char kMinorsProtection[] =
      "Mod/Lumiko/cellar/UserAgreement/MinorsProtection.html";

  /// Answers the operations that the host hooks ask by name, for as long as `owner` lives.
  static void Init(Lifetime& owner);

  /// 1 the code page (also for any other index), 2 the password page. With a token it first tries
  /// that, opening no page while the request runs.
  void Show(int index = 1);
  void Refresh(Duration delay = 10ms) const;
  void Close();
  /// False when refused before any request.
  bool LoginAction(int methodIndex);
  void EnterUserConsole();
  bool getMobileCode();

  /// The device's visitor id, made and stored when there is none.
  std::string GetVisitorUUID();
  /// The stored visitor id; never makes one.
  std::optional<std::string> CurrentVisitorId() const;
  /// An upgraded account is no visitor: the device's visitor id goes, and what else its record
  /// holds stays.
  static void ForgetVisitorId();
  /// After a sign-out: the typed fields go, and the device's visitor id is no longer offered to a
  /// code sign-in (which would bind the number to that visitor) until the visitor signs in again.
  void SignedOut();

  /// The remembered accounts for the drop-down, with the one in use marked `selected`.
  List GetHistoryUsers() const;
  bool SelectAccount(std::string_view username);
  bool RemoveAccount(std::string_view username);
  bool SetAutoLogin();
  bool SetRememberMe();

  void ShowLoginBackgroundPage();
  void ShowUserAgreementModal();
  void ShowPrivacyAgreementModal();
  void ShowMinorsProtectionModal();
  void ShowLoadingPage();
  void CloseLoadingPage();

  /// A new visitor machine id: a UUID, "-" and a ten-digit number, from the secure source.
  static std::string NewMachineId();

  AdaptWindow MainLoginPage;
  std::weak_ptr<host::Page> LoginBGPage;
  std::string accountNum;
  std::string verifyCode;
  bool check = false;
  std::optional<std::string> loginServer;
  std::optional<std::string> account;

 private:
  std::shared_ptr<host::Page> Registered() const;
  void OpenLoginPage(int index);
  /// The login page of that index, filled with the remembered account, without a token sign-in.
  void OpenPageOfSession(int index);
  void Wire(const std::shared_ptr<host::Page>& page, int index);
  void TryToken(const std::string& token);
  /// The page is used to sign in: a kept token is tried no more until the next Show.
  void SignInByHand();
  void OnTokenAnswer(const std::string& token, const common::Reply& reply);
  void OnLoginAnswer(Method method, const std::string& typedAccount, const common::Reply& reply);
  void AfterLogin(Method method, const std::string& typedAccount);

  bool checkRead_ = false;
  /// A kept token that found no service is tried again once it answers, while the sign-in page
  /// that opened in its place is open and nobody has signed in.
  api::WhenServiceBack tokenBack_;
  bool tokenAsked_ = false;
  bool byHand_ = false;
  Lifetime lifetime_;
};

}  // namespace tovimar::lumiko
