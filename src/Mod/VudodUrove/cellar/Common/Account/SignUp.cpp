/*
 * Checks registration forms, sends them and reports the outcome. The table kRules ties a field to
 * its rule and hint; Check writes the hint into the field's "_error" value, and FollowCorrections
 * repeats that check as the user types. Submit picks the way by `m_mode`, and both ways end in
 * AwaitRegistration, which shows the wait box and passes the outcome on.
 */
#include "Mod/VudodUrove/cellar/Common/Account/SignUp.h"

#include <algorithm>

#include "Mod/VudodUrove/cellar/Common/Account/CodeButton.h"
#include "Mod/VudodUrove/cellar/Common/Account/Pages.h"
#include "Mod/VudodUrove/cellar/RegisterModal/RegisterModal.h"
#include "Mod/VudodUrove/helper/Validated.h"
#include "host/entities/PlayerAssetFile.h"
#include "host/entities/PlayerController.h"

namespace tovimar::vudod::account {
namespace {

// Opens the wait box as soon as it is called, so the form must have passed its checks by then;
// only the returned callback closes the box early.
Registration::Done AwaitRegistration(Callback<> created) {
  const MessageId box = ShowTimedWait(L("正在注册，请稍候..."), 10s, 500);
  return [box, created = std::move(created)](const Registration::Outcome& outcome) {
    Use<MsgBox>().Close(box);
    ReportRegistration(outcome);
    if (outcome.SignedIn()) {
      host::PlayerController::SetMainPlayerAssetName(
          host::PlayerAssetFile::GetValidAssetByString("boy01"));
    }
    if (outcome.id) created();
  };
}

bool IsGiven(std::string_view text) { return !text.empty(); }

struct FieldRule {
  const char* field;
  bool (*rule)(std::string_view);
  const char* hint;
};

// The hints are stored untranslated, as the table is constexpr; Check passes them through L when
// it shows them.
constexpr FieldRule kRules[] = {
    {"account", Validated::Account, "*账号为4-20位字母或数字，以字母开头"},
    {"password", Validated::Password, "*密码为4-24位"},
    {"phonenumber", Validated::Phone, "*手机号码格式错误"},
    {"phonecaptcha", IsGiven, "*验证码不能为空"},
};

// `field` must be in kRules, because the search result is dereferenced without a look at the end.
const FieldRule& RuleOf(std::string_view field) {
  return *std::ranges::find(kRules, field, &FieldRule::field);
}

bool Check(host::Page& page, std::string_view field) {
  const FieldRule& rule = RuleOf(field);
  const bool valid = rule.rule(page.GetText(field));
  page.SetValue(std::string(field) + "_error", valid ? "" : L(rule.hint));
  return valid;
}

void Submit(host::Page& page, const Callback<>& created) {
  const std::string name = page.GetText("account");
  const std::string password = page.GetText("password");
  // Runs in both modes, so the hints for name and password appear either way. Account mode can
  // ignore the result because RegisterWithAccount applies the same two rules again.
  const bool accountValid = CheckNewAccount(page);
  if (page.GetText("m_mode") == "account") {
    RegisterWithAccount(name, password, created);
  } else if (CheckPhoneAndCode(page) && accountValid) {
    RegisterWithPhone({name, page.GetText("phonenumber"), page.GetText("phonecaptcha"), password},
                      created);
  }
}

}  // namespace

bool RegisterWithAccount(const std::string& name, const std::string& password, Callback<> created) {
  if (!Validated::Account(name) || !Validated::Password(password)) return false;
  Registration::RegisterWithAccount(name, password, AwaitRegistration(std::move(created)));
  return true;
}

bool RegisterWithPhone(const Registration::PhoneForm& form, Callback<> created) {
  if (!Validated::Phone(form.cellphone) || !Validated::Password(form.password) ||
      !Validated::Account(form.username) || form.captcha.empty()) {
    return false;
  }
  Registration::RegisterWithPhone(form, AwaitRegistration(std::move(created)));
  return true;
}

void ReportRegistration(const Registration::Outcome& outcome) {
  if (outcome.SignedIn()) return;
  // An id means that the account exists and only the sign-in failed, so the lead must not say that
  // registration failed.
  const std::string lead = outcome.id ? L("错误信息：") : L("注册失败，错误信息：");
  ShowFailure(fmt::format("{}{}({})", lead, outcome.message, outcome.code.value_or(0)),
              kAnswerTime);
}

bool CheckNewAccount(host::Page& page) {
  const bool name = Check(page, "account");
  // The second check stands left of the && so that it runs even after the first has failed, and
  // both hints appear at once.
  return Check(page, "password") && name;
}

bool CheckPhoneAndCode(host::Page& page) {
  const bool phone = Check(page, "phonenumber");
  return Check(page, "phonecaptcha") && phone;
}

void FollowCorrections(host::Page& page) {
  page.WhileOpen().Keep(page.valueChanged.Connect([&page](std::string_view name) {
    const auto rule = std::ranges::find(kRules, name, &FieldRule::field);
    // Only a field that already shows a hint is checked again, so nobody is corrected while typing
    // for the first time. The "_error" values written by Check are not in kRules and end here as
    // well.
    if (rule == std::end(kRules) || page.GetText(std::string(name) + "_error").empty()) return;
    Check(page, name);
  }));
}

void OfferRegistration(host::Page& page, Callback<> created) {
  page.SetValue("m_mode", "account");
  FollowCorrections(page);
  page.Focus("account");
  page.SetDefaultButton("register");
  // The button may be pressed several times, so `created` is passed by reference and copied for
  // each attempt rather than moved away.
  page.On("register", [&page, created = std::move(created)] { Submit(page, created); });
  OfferCode(page, "send_code", "phonenumber");
  OfferTerms(page);
}

void OfferTerms(host::Page& page) {
  page.On("agreement", RegisterModal::ShowUserAgreementPage);
  page.On("privacy", RegisterModal::ShowUserPrivacyPage);
}

}  // namespace tovimar::vudod::account
