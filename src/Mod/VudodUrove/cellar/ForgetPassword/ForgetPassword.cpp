/*
 * Shows the password reset page and sends what was typed in it. ShowPage ties the button to Reset,
 * which checks the fields in order, stops at the first bad one and otherwise leaves the result to
 * the platform's reply.
 */
#include "Mod/VudodUrove/cellar/ForgetPassword/ForgetPassword.h"

#include "Mod/VudodUrove/cellar/Common/Account/CodeButton.h"
#include "Mod/VudodUrove/cellar/Common/Account/Pages.h"
#include "Mod/VudodUrove/helper/Validated.h"
#include "Mod/VudodUrove/service/WevoraService/Verification.h"

namespace tovimar::vudod::ForgetPassword {

void ShowPage() {
  host::Page& page = account::Open({"ForgetPassword/ForgetPassword.html", kPageName, 360, 480});
  page.Focus("key");
  page.SetDefaultButton("reset");
  page.On("reset", Reset);
  account::OfferCode(page, "send_code", "key", account::Contact::Either);
}

bool Reset() {
  using account::ShowFailure;
  const auto page = host::FindPage(kPageName);
  if (!page) return false;
  const std::string key = page->GetText("key");
  const std::string captcha = page->GetText("captcha");
  const std::string password = page->GetText("password");
  if (!Validated::Email(key) && !Validated::Phone(key)) return ShowFailure(L("账号格式错误"));
  if (captcha.empty()) return ShowFailure(L("验证码不能为空"));
  if (!Validated::Password(password)) return ShowFailure(L("密码至少位6位"));

  // The address may have blanks around it, which the platform would take as part of it.
  Verification::ResetPassword(text::Trim(key), password, captcha, [](const Reply& reply) {
    // Success takes both a good status and the body "OK"; anything else is shown as a refusal and
    // leaves the page open for another attempt.
    if (!reply.Ok() || reply.data != "OK") {
      return account::ShowRefusal(L("重置密码失败，错误信息："), reply);
    }
    account::ShowSuccess(L("重置密码成功"));
    host::ClosePage(kPageName);
  });
  // Says only that the request was sent; its outcome is shown when the reply arrives.
  return true;
}

}  // namespace tovimar::vudod::ForgetPassword
