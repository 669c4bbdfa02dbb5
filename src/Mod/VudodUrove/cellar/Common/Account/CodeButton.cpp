/*
 * Sends a verification code when a button is pressed and counts down in a page value meanwhile.
 * The field is checked first, then the countdown starts, then the request goes out; a refusal ends
 * the countdown at once. Timers and replies are bound to WhileOpen because they hold the page by
 * reference.
 */
#include "Mod/VudodUrove/cellar/Common/Account/CodeButton.h"

#include "Mod/VudodUrove/cellar/Common/Account/Pages.h"
#include "Mod/VudodUrove/helper/Validated.h"
#include "Mod/VudodUrove/service/WevoraService/Verification.h"

namespace tovimar::vudod::account {
namespace {

constexpr int kSecondsBetweenCodes = 60;

/// Absent once it has run out.
void CountDown(host::Page& page, const std::string& value, int seconds) {
  page.SetValue(value, seconds > 0 ? Value(seconds) : Value());
  if (seconds == 0) return;
  Timer::After(1s, page.WhileOpen().Bind([&page, value, seconds] {
    // Goes on only while the value is still the one this step wrote. If a refusal has cleared it
    // at 42, or a new press has set it back to 60, the old chain stops here.
    if (page.GetValue(value) == seconds) CountDown(page, value, seconds - 1);
  })).Detach();
}

std::string Complaint(Contact contact) {
  if (contact == Contact::Phone) return L("手机号码格式错误");
  return contact == Contact::Email ? L("EMAIL格式错误") : L("账号格式错误");
}

void RequestCode(host::Page& page, const std::string& wait, std::string_view to, Contact contact) {
  // Either tries the phone rule first and then the email rule, while Phone and Email accept only
  // their own kind.
  const bool isPhone = contact != Contact::Email && Validated::Phone(to);
  if (!isPhone && (contact == Contact::Phone || !Validated::Email(to))) {
    ShowFailure(Complaint(contact));
    return;
  }
  CountDown(page, wait, kSecondsBetweenCodes);
  const auto send = isPhone ? Verification::GetPhoneCaptcha : Verification::GetEmailCaptcha;
  send(text::Trim(to), page.WhileOpen().Bind([&page, wait](const Reply& reply) {
    if (reply.Ok()) return ShowSuccess(L("验证码已发送"));
    CountDown(page, wait, 0);
    ShowRefusal(L("验证码发送失败，错误信息："), reply);
  }));
}

}  // namespace

void OfferCode(host::Page& page, const std::string& button, const std::string& field,
               Contact contact) {
  page.On(button, [&page, wait = button + "_wait", field, contact] {
    RequestCode(page, wait, page.GetText(field), contact);
  });
}

}  // namespace tovimar::vudod::account
