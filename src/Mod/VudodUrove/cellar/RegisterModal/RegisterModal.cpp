/*
 * Opens the dialogs for registration, the terms and account binding, and sends the certification
 * and binding requests behind them. The binding page hands its fields to Bind, which checks them
 * locally, sends them and reports the outcome. Page closing is passed along as a callback, so a
 * dialog stays open for another try until the server has confirmed.
 */
#include "Mod/VudodUrove/cellar/RegisterModal/RegisterModal.h"

#include "Mod/VudodUrove/cellar/Certificate/Certificate.h"
#include "Mod/VudodUrove/cellar/Common/Account/CodeButton.h"
#include "Mod/VudodUrove/cellar/Common/Account/SignUp.h"
#include "Mod/VudodUrove/cellar/LoginModal/LoginModal.h"
#include "Mod/VudodUrove/helper/Validated.h"
#include "Mod/VudodUrove/service/WevoraService/Verification.h"
#include "Mod/VudodUrove/store/Store.h"

namespace tovimar::vudod::RegisterModal {
namespace {

using account::ShowFailure;

constexpr int kConflict = 409;

// A reply can arrive without an error and still say no, so the answer inside it has to be truthy
// as well.
bool IsConfirmed(const Reply& reply) { return reply.Ok() && reply.data["data"].IsTruthy(); }

void ReportUncertified(const Reply& reply) {
  account::ShowRefusal(L("认证失败，错误信息："), reply);
}

// Tests the format before the code, so the user sees one notice at a time. A malformed phone
// number with an empty code is reported as malformed. ShowFailure's result becomes the refusal.
bool CheckBinding(BindMethod method, std::string_view contact, std::string_view captcha) {
  if (method == BindMethod::Phone) {
    if (!Validated::Phone(contact)) return ShowFailure(L("手机号码格式错误"));
    return !captcha.empty() || ShowFailure(L("手机验证码不能为空"));
  }
  if (!Validated::Email(contact)) return ShowFailure(L("EMAIL格式错误"));
  return !captcha.empty() || ShowFailure(L("EMAIL验证码不能为空"));
}

}  // namespace

void ShowPage(Callback<> callback) {
  host::ClosePage(LoginModal::kPageName);
  host::Page& page = account::Open({"Theme/RegisterModal/RegisterModal.html", kPageName, 320, 360});
  // The page closes before the callback runs, so whatever the callback opens is not covered by it.
  account::OfferRegistration(page, [callback = std::move(callback)] {
    host::ClosePage(kPageName);
    callback();
  });
  page.On("sign_in", [] { Use<LoginModal>().ShowPage(); });
}

void ShowUserAgreementPage() {
  account::Open(
      {"RegisterModal/UserAgreement.html", "Mod.VudodUrove.RegisterModal.UserAgreement", 400, 580});
}

void ShowUserPrivacyPage() {
  account::Open(
      {"RegisterModal/UserPrivacy.html", "Mod.VudodUrove.RegisterModal.UserPrivacy", 400, 580});
}

void ShowBindingPage() {
  host::Page& page = account::Open({"RegisterModal/Binding.html", kBindingPageName, 360, 480});
  page.SetValues({{"method", "bindphone"}, {"verified", Verification::IsRealName()}});
  page.SetDefaultButton("bind");
  account::OfferCode(page, "send_code", "phonenumber");
  account::OfferCode(page, "send_email", "email", account::Contact::Email);
  page.On("certify", account::CloseThen(page, [] { ShowClassificationPage(); }));
  page.On("bind", [&page] {
    // Nothing follows the closing here. Bind runs it on success, so after a refusal the page and
    // its entries are still there.
    const Callback<> close = account::CloseThen(page, {});
    if (page.GetText("method") == "bindphone") {
      Bind(BindMethod::Phone, page.GetText("phonenumber"), page.GetText("phonecaptcha"), close);
    } else {
      Bind(BindMethod::Email, page.GetText("email"), page.GetText("emailcaptcha"), close);
    }
  });
}

void ShowClassificationPage(Callback<> callback, bool forceCallback) {
  Use<Certificate>().Init([callback = std::move(callback), forceCallback](bool certified) {
    // With `forceCallback` the callback runs even if the user was not certified, for callers that
    // must go on either way.
    if (certified || forceCallback) callback();
  });
}

void Classification(std::string_view phonenumber, std::string_view captcha, Callback<> callback) {
  Verification::ClassificationPhone(phonenumber, captcha, [callback](const Reply& reply) {
    // Here a reply without an error is enough, while ClassificationAndBind also needs the answer
    // inside it to confirm.
    if (!reply.Ok()) return ReportUncertified(reply);
    account::ShowSuccess(L("实名认证成功"), account::kAnswerTime);
    callback();
  });
}

void ClassificationAndBind(std::string_view phonenumber, std::string_view captcha,
                           Callback<> callback) {
  Verification::ClassificationAndBindPhone(phonenumber, captcha, [callback](const Reply& reply) {
    if (!IsConfirmed(reply)) return ReportUncertified(reply);
    account::ShowSuccess(L("实名认证成功，手机号绑定成功"), account::kAnswerTime);
    // Both flags are stored before the callback, so that it already sees the account as verified
    // and bound.
    Use<Store>().Set(keys::kIsVerified, true);
    Use<Store>().Set(keys::kIsBind, true);
    callback();
  });
}

// The result tells whether a request was sent, not whether the binding worked: true comes back
// before the server has answered, and success is heard through `callback`.
bool Bind(BindMethod method, std::string_view contact, std::string_view captcha,
          Callback<> callback) {
  if (!CheckBinding(method, contact, captcha)) return false;
  const auto send = method == BindMethod::Phone ? Verification::BindPhone : Verification::BindEmail;
  // The wait box opens while the handler is being built, thus before the request goes out, and its
  // id travels along so that the answer closes it whatever it says.
  send(contact, captcha, [method, callback, box = Use<MsgBox>().Wait()](const Reply& reply) {
    Use<MsgBox>().Close(box);
    if (IsConfirmed(reply)) {
      account::ShowSuccess(L("绑定成功"));
      callback();
    } else if (method == BindMethod::Email && reply.status == kConflict) {
      // Status 409 means a conflict. For an e-mail address it gets a message of its own, while a
      // phone number with the same status falls through to the general refusal.
      ShowFailure(L("邮箱已被绑定"));
    } else {
      account::ShowRefusal(L("绑定失败，错误信息："), reply);
    }
  });
  return true;
}

}  // namespace tovimar::vudod::RegisterModal
