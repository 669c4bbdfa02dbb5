#include "Mod/Lumiko/cellar/Areas/AccountSettingPage.h"

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/api/Lumiko/Users.h"
#include "Mod/Lumiko/cellar/Areas/PasswordMode.h"
#include "Mod/Lumiko/cellar/GUI/AccountUp/AccountUp.h"
#include "Mod/Lumiko/cellar/GUI/Common/UserPopUpManager.h"
#include "Mod/Lumiko/cellar/GUI/Password/SettingTips.h"
#include "Mod/Lumiko/cellar/GUI/Props/PropsInfo.h"
#include "Mod/Lumiko/cellar/GUI/Title/Title.h"
#include "Mod/Lumiko/cellar/GUI/UserInfo.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "host/core/Translation.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko {
namespace {

constexpr std::size_t kMinPassword = 6;
constexpr std::size_t kMaxPassword = 20;

void Refuse(std::string text) { host::GameLogic::AddBBS(std::move(text), 3s, host::kNoticeRed); }

/// A request that failed, in the page's own words, which stand in the place of the request's
/// notice: one failure, one notice.
void RefuseReply(const common::Reply& reply, std::string_view fallback) {
  api::ToastFailure(reply.data["message"].ToText().value_or(L(fallback)), host::kNoticeRed);
}

Record TipButton(std::string text, std::function<void()> action) {
  return {{"text", L(text)}, {"func", MakeFunction(std::move(action))}};
}

/// The way to a password: a visitor upgrades the account first; an account without a password
/// goes straight to setting one; one with a password chooses how to prove it.
void PasswordReminder(const Value& info) {
  if (Use<host::UserRecord>().isVisitor.value_or(false)) {
    const auto upgrade = [] {
      if (const auto& tips = Use<SettingTips>().UI) tips->CloseWindow();
      Use<AccountUp>().ShowPage(1);
    };
    return Use<SettingTips>().ShowPage(L("设置密码"),
                                       L("游客账号需要先绑定手机号，升级后就可以设置密码了。"),
                                       List{TipButton("去升级", upgrade)});
  }
  if (!AccountSettingPage::PasswordSet(info["password_setted"]))
    return Use<PasswordSettingPage>().ShowPage();
  Use<PasswordMode>().ShowPage();
}

}  // namespace

bool AccountSettingPage::PasswordSet(const Value& flag) {
  if (const auto number = flag.ToInteger(); number && flag.IsNumber()) return *number != 0;
  if (flag.IsString()) return flag.TextOr() != "0" && flag.TextOr() != "false";
  return flag == Value(true);
}

std::string AccountSettingPage::MaskMobile(const std::optional<std::string>& mobile) {
  constexpr std::size_t kLength = 11;
  if (!mobile || mobile->empty()) return L("未绑定");
  if (mobile->size() != kLength) return *mobile;
  return mobile->substr(0, 3) + "****" + mobile->substr(7, 4);
}

void AccountSettingPage::ShowPage(bool /*bShow*/) {
  page_.CloseWindow();
  // The whole canvas, which its shade covers, over the HUD and the chat line.
  page_ = AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kPage, -1, "AccountSettingPage"));
  OnInit();
}

void AccountSettingPage::OnInit() {
  const auto page = page_.GetPage();
  if (!page) return;
  userInfo = Use<Store>().Get(keys::kUserInfo);
  page->SetValues({{"user_no", userInfo["no"].TextOr()},
                   {"nickname", userInfo["nickname"].TextOr()},
                   {"mobile", MaskMobile(userInfo["mobile"].ToText())},
                   {"setpassword", PasswordSet(userInfo["password_setted"]) ? L("点击修改密码")
                                                                            : L("点击设置密码")}});
  page->On("set_password", [this] { PasswordReminder(userInfo); });
  page->On("show_titles", [] { Title::ShowPage(); });
  page->On("show_centre", [] { Use<UserInfoPage>().ShowPage(); });
  page->On("show_props", [] { Use<PropsInfo>().ShowBackpack(); });
  page->On("show_skins", [] { host::ApplyFilters("Mod.Lumiko.Skin.ShowPage"); });
  // What the privacy policy promises: the account's deletion, behind its own question.
  page->On("unregister", [] { Use<UserPopUpManager>().PopUpUnRegister(); });
}

void AccountSettingPage::RefreshShown() {
  const auto page = page_.GetPage();
  if (!page) return;
  userInfo = Use<Store>().Get(keys::kUserInfo);
  page->SetValue("nickname", userInfo["nickname"].TextOr());
  page->SetValue("setpassword",
                 PasswordSet(userInfo["password_setted"]) ? L("点击修改密码") : L("点击设置密码"));
}

void PasswordSettingPage::ShowPage(bool /*bShow*/) {
  page_.CloseWindow();
  // The whole canvas, which its shade covers, over the account page that opens it.
  page_ = AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kPage, 32, "PasswordSettingPage"));
  OnInit();
  if (const auto page = page_.GetPage()) {
    page->On("update_password", [this] { UpdatePassword(); });
    page->On("get_code", [this] { GetCode(); });
    page->SetDefaultButton("update_password");
  }
}

void PasswordSettingPage::OnInit() {
  const auto page = page_.GetPage();
  if (!page) return;
  inited_ = true;
  const Value info = Use<Store>().Get(keys::kUserInfo);
  hasPassword = AccountSettingPage::PasswordSet(info["password_setted"]);
  no = info["no"].TextOr();
  mobileComplete = info["mobile"].ToText();
  mobile = AccountSettingPage::MaskMobile(mobileComplete);
  if (hasPassword && !mode) mode = 2;
  page->SetValues({{"password_old", ""},
                   {"verify_code", ""},
                   {"password", ""},
                   {"password_confirm", ""},
                   {"has_password", hasPassword},
                   {"by_code", hasPassword && mode == 1},
                   {"by_old", hasPassword && mode == 2},
                   {"mobile", mobile}});
}

void PasswordSettingPage::GetCode() {
  const std::weak_ptr<host::Page> weak = page_.GetPage();
  Use<LumikoServiceSession>().getMobileCode(
      mobileComplete, [this, weak](const common::Reply& reply) {
        if (reply.status != 200) return RefuseReply(reply, "获取验证码失败");
        if (weak.expired()) return;
        mobile_token = reply.data["data"]["mobile_token"].ToText();
        host::GameLogic::AddBBS(L("验证码已发送至{}", mobile), 3s, host::kNoticeGreen);
      });
}

bool PasswordSettingPage::UpdatePassword() {
  const auto page = page_.GetPage();
  if (!inited_ || !page) return false;
  const std::string old = page->GetText("password_old");
  const std::string code = page->GetText("verify_code");
  const std::string password = page->GetText("password");
  const std::string confirm = page->GetText("password_confirm");
  if (hasPassword && mode == 1 && code.empty()) return Refuse(L("请输入验证码")), false;
  if (hasPassword && mode == 2) {
    if (old.empty()) return Refuse(L("请输入旧密码")), false;
    if (old == password || old == confirm) return Refuse(L("新密码和旧密码一致，请重试")), false;
  }
  if (password.empty()) return Refuse(L("请输入新密码")), false;
  if (confirm.empty()) return Refuse(L("请再次输入新密码")), false;
  if (password.size() < kMinPassword || password.size() > kMaxPassword) {
    return Refuse(L("密码必须是6~20位")), false;
  }
  if (password != confirm) return Refuse(L("两次新密码输入不一致")), false;

  Record body{{"password", password}, {"password_confirm", confirm}};
  if (hasPassword && mode == 1) {
    body.Set("verify_code", code);
    body.Set("mobile_token", mobile_token.value_or(""));
  } else if (hasPassword && mode == 2) {
    body.Set("password_old", old);
  }
  const std::string token = Use<LumikoServiceSession>().GetCurrentUserToken();
  const std::weak_ptr<host::Page> weak = page;
  // An answer that comes once another account has signed in is none of hers: it tells her nothing.
  const auto forTheAsker = [asker = Use<host::UserRecord>().id] {
    return Use<host::UserRecord>().id == asker;
  };
  const auto set = [weak, token, forTheAsker](const common::Reply& reply) {
    if (!forTheAsker()) return;
    host::GameLogic::AddBBS(L("设置成功"), 3s, host::kNoticeGreen);
    if (const auto open = weak.lock()) open->CloseWindow();
    // An answer that comes once another account is signed in is not that account's record.
    if (Use<LumikoServiceSession>().GetCurrentUserToken() != token) return;
    Store& store = Use<Store>();
    store.SetUserinfo(std::nullopt, reply.data["data"]);
    // The account has a password from now on, whether or not the answer carries its record: the
    // next change proves it, and the account page offers to change it.
    Value info = store.Get(keys::kUserInfo);
    if (info.IsRecord()) {
      info.Set("password_setted", true);
      store.Set(keys::kUserInfo, info);
    }
    Use<AccountSettingPage>().RefreshShown();
  };
  return LumikoUsersApi::UpdatePassword(
      token, std::move(body), [token, password, set, forTheAsker](const common::Reply& reply) {
        if (reply.status == 200) return set(reply);
        if (!forTheAsker()) return;
        if (reply.status < 400 || reply.status >= 500) return RefuseReply(reply, "设置失败");
        // A try whose answer was lost may have set the password already, so that the request
        // tried again no longer matches what the service holds: the new password proves itself
        // as the old one then, which changes nothing.
        const Record proof{
            {"password", password}, {"password_confirm", password}, {"password_old", password}};
        LumikoUsersApi::UpdatePassword(
            token, proof, [refused = reply, set, forTheAsker](const common::Reply& again) {
              if (again.status == 200) return set(again);
              if (!forTheAsker()) return;
              // A proof that found no service says nothing of the refusal, which may be stale:
              // the press is to be tried again.
              if (again.status == 0 || again.status >= 500) {
                return RefuseReply(again, "设置失败");
              }
              RefuseReply(refused, "设置失败");
            });
      });
}

}  // namespace tovimar::lumiko
