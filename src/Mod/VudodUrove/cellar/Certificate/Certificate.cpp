/*
 * Leads a signed-in user through a chain of dialogs, each of which closes itself and opens the
 * next by way of CloseThen. The pages share one callback, certificateCallback_, which the notice
 * or the home page stores and Finish answers. Finish is reached from the success page or from the
 * "close" of whichever page is open. The result is not carried along the chain but read from
 * Verification::IsRealName at the end.
 */
#include "Mod/VudodUrove/cellar/Certificate/Certificate.h"

#include "Mod/VudodUrove/cellar/Common/Account/CodeButton.h"
#include "Mod/VudodUrove/cellar/Common/Account/SignUp.h"
#include "Mod/VudodUrove/cellar/RegisterModal/RegisterModal.h"
#include "Mod/VudodUrove/helper/Validated.h"
#include "Mod/VudodUrove/service/WevoraService/Session.h"
#include "Mod/VudodUrove/service/WevoraService/Verification.h"
#include "Mod/VudodUrove/store/Store.h"

namespace tovimar::vudod {
namespace {

using account::CloseThen;

std::optional<Session> RememberedUser() {
  return SessionsData::GetSessionByUsername(Use<Store>().GetOr(keys::kUsername));
}

// Rewrites the whole remembered entry with one flag changed, so its other fields survive. Without
// a remembered session there is nowhere to keep the choice, and nothing happens.
void SetDoNotNotice(bool silent) {
  auto session = RememberedUser();
  if (!session) return;
  session->doNotNoticeVerify = silent;
  SessionsData::SaveSession(*session);
}

// True means only that the request has gone out; `sent` runs later, and only on an Ok reply. A
// refusal leaves the page open for another try.
bool Invite(const std::string& cellphone, const std::string& realname, Callback<> sent) {
  if (realname.empty()) return account::ShowFailure(L("姓名不能为空"));
  if (!Validated::Phone(cellphone)) return account::ShowFailure(L("手机号码格式错误"));
  Verification::TextingToInviteRealname(cellphone, realname, [sent](const Reply& reply) {
    reply.Ok() ? sent() : account::ShowRefusal(L("短信发送失败，错误信息："), reply);
  });
  return true;
}

}  // namespace

host::Page& Certificate::Open(const account::Dialog& dialog) {
  host::Page& page = account::Open(dialog);
  page.On("close", CloseThen(page, [this] { Finish(); }));
  return page;
}

// The member is emptied before the callback runs, so each stored callback is answered at most
// once, and one that starts the flow again can store a successor without losing it.
void Certificate::Finish() { std::exchange(certificateCallback_, {})(Verification::IsRealName()); }

void Certificate::ShowCertificateNoticePage(Done callback) {
  if (!Use<WevoraServiceSession>().IsSignedIn()) return;
  certificateCallback_ = std::move(callback);
  host::Page& page = Open({"Certificate/CertificateNotice.html", kNoticePageName, 860, 510, 1});
  const auto remembered = RememberedUser();
  // The page learns whether the choice can be saved at all, because SetDoNotNotice needs a
  // remembered session.
  page.SetValues({{"can_silence", remembered.has_value()},
                  {"doNotNoticeVerify", remembered && remembered->doNotNoticeVerify == true}});
  page.On("silence", [&page] { SetDoNotNotice(page.IsChecked("doNotNoticeVerify")); });
  page.On("certify", CloseThen(page, [this] { ShowCertificatePage(); }));
}

void Certificate::ShowCertificatePage() {
  host::Page& page = Open({"Certificate/Certificate.html", "Mod.VudodUrove.Certificate", 800, 400});
  page.On("CertificateNow", CloseThen(page, [this] { ShowCertificateTypePage(); }));
}

void Certificate::ShowCertificateTypePage() {
  host::Page& page = Open(
      {"Certificate/CertificateType.html", "Mod.VudodUrove.Certificate.CertificateType", 605, 410});
  page.On("SelSchool", CloseThen(page, [this] { ShowSchoolPage(); }));
  page.On("SelMyHome", CloseThen(page, [this] { ShowMyHomePage(); }));
}

void Certificate::ShowSchoolPage() {
  host::Page& page =
      Open({"Certificate/School.html", "Mod.VudodUrove.Certificate.School", 800, 680});
  page.Focus("realname");
  page.SetDefaultButton("Confirm");
  page.On("back", CloseThen(page, [this] { ShowCertificateTypePage(); }));
  // Not wrapped in CloseThen as a whole: the page has to stay open while its fields are refused or
  // the message is on its way.
  page.On("Confirm", [this, &page] {
    Invite(page.GetText("cellphone"), page.GetText("realname"),
           CloseThen(page, [this] { ShowSendSmsPage(); }));
  });
}

void Certificate::ShowMyHomePage(Done callback) {
  // Coming from the type page there is no argument, and the callback given to the notice must stay
  // in place.
  if (callback) certificateCallback_ = std::move(callback);
  host::Page& page =
      Open({"Certificate/MyHome.html", "Mod.VudodUrove.Certificate.MyHome", 760, 490});
  page.Focus("phonenumber");
  page.SetDefaultButton("Confirm");
  account::FollowCorrections(page);
  account::OfferCode(page, "send_code", "phonenumber");
  page.On("back", CloseThen(page, [this] { ShowCertificateTypePage(); }));
  page.On("Confirm", [this, &page] {
    if (!account::CheckPhoneAndCode(page)) return;
    // Both functions take the same arguments, so the checkbox only selects which one is called.
    const auto certify = page.IsChecked("bindphone") ? RegisterModal::ClassificationAndBind
                                                     : RegisterModal::Classification;
    certify(page.GetText("phonenumber"), page.GetText("phonecaptcha"),
            CloseThen(page, [this] { ShowSuccessPage(); }));
  });
}

void Certificate::ShowSendSmsPage() {
  host::Page& page = Open({"Certificate/SendSms.html", "Mod.VudodUrove.Certificate.Sms", 700, 480});
  page.On("Confirm", CloseThen(page, [this] { ShowSuccessPage(); }));
}

void Certificate::ShowSuccessPage() {
  host::Page& page =
      Open({"Certificate/Success.html", "Mod.VudodUrove.Certificate.Success", 700, 360});
  // Asked afresh, since the message page leads here on a mere Confirm and the user may not be
  // certified yet.
  page.SetValue("verified", Verification::IsRealName());
  page.On("Confirm", CloseThen(page, [this] { Finish(); }));
}

}  // namespace tovimar::vudod
