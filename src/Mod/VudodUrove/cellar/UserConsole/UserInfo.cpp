/*
 * Signs the user in and out for the console's account corner, and handles the avatar and nickname
 * there. An automatic sign-in tries a token first and falls back to the remembered password when
 * the token is refused; both steps share one waiting box. Success refreshes the world list, even
 * with the console closed. The editing flags live in InternetLoadWorld, and a page refresh carries
 * them to the window.
 */
#include "Mod/VudodUrove/cellar/UserConsole/UserInfo.h"

#include <array>

#include "Mod/VudodUrove/cellar/Common/Account/SignIn.h"
#include "Mod/VudodUrove/cellar/LoginModal/LoginModal.h"
#include "Mod/VudodUrove/cellar/UserConsole/WorldList.h"
#include "Mod/VudodUrove/helper/Texts.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "Mod/VudodUrove/store/Store.h"
#include "host/core/GameLogic.h"
#include "host/core/Options.h"
#include "host/core/Shell.h"
#include "host/entities/PlayerAssetFile.h"
#include "host/entities/PlayerController.h"
#include "host/online/UserRecord.h"
#include "host/world/Game.h"
#include "host/world/InternetLoadWorld.h"

namespace tovimar::vudod {
namespace {

using host::InternetLoadWorld;
using host::PlayerController;
using host::PlayerAssetFile::GetValidAssetByString;

// The one status after which the remembered password is tried; other failures of a token are only
// reported.
constexpr int kUnauthorized = 401;
// The order in which the buttons step through the avatars. The first is also the one set outside a
// world.
constexpr std::array<std::string_view, 8> kAvatars = {"boy01", "girl01", "boy02", "girl02",
                                                      "boy03", "girl03", "boy04", "default"};

void RefreshConsole() {
  if (const auto console = host::FindPage(UserInfo::kConsolePageName)) console->Refresh();
}

/// Also while the console is closed, so that the stored list follows the sign-in.
void RefreshWorldList() { Use<console::WorldList>().RefreshCurrentServerList(); }

MessageId ShowWait() { return account::ShowTimedWait(L("正在自动登录，请稍候..."), 8s, 0); }

void ReportFailure(const Reply& reply) {
  account::ShowFailure(L("自动登录失败了， 错误码：") + std::to_string(reply.status));
}

// Builds the handler for the reply to a token sign-in; it sends nothing itself.
ReplyCallback Restore(MessageId box, const std::string& token, Callback<> signedIn) {
  return account::FinishSignIn(box, {.token = token, .restored = true}, ReportFailure,
                               std::move(signedIn));
}

// Account and password must both be present, since they are dereferenced unchecked.
// CheckDoAutoSignin makes sure of that.
void SignInAgain(MessageId box, const Session& remembered, Callback<> signedIn) {
  const auto giveUp = [remembered](const Reply& reply) {
    // Saved with autoLogin off, so that the next start does not repeat a sign-in that has just
    // failed.
    SessionsData::SaveSession(
        {.account = remembered.account, .loginServer = remembered.loginServer, .autoLogin = false});
    ReportFailure(reply);
  };
  Use<WevoraServiceSession>().Login(*remembered.account, *remembered.password,
                                    account::FinishSignIn(box, {}, giveUp, std::move(signedIn)));
}

// `console` may be null: the player's model is still set, and only the display is skipped.
void ShowCurrentAvatar(host::Page* console) {
  // Outside a world the choice starts anew.
  if (!Use<host::Game>().IsStarted()) {
    PlayerController::SetMainPlayerAssetName(GetValidAssetByString(kAvatars.front()));
  }
  const auto model = PlayerController::GetMainPlayerAssetName();
  if (model && console) console->SetValue("MyPlayer", *model);
}

// The pointer to member lets one function switch either flag; the refresh makes the change
// visible.
void SetEditing(bool InternetLoadWorld::*flag, bool editing) {
  Use<InternetLoadWorld>().*flag = editing;
  RefreshConsole();
}

}  // namespace

// True means that the attempt has started, not that it succeeded. Without a token nothing is shown
// and `callback` does not run.
bool UserInfo::LoginWithToken(Callback<> callback) {
  const std::string token = WevoraService::GetToken();
  if (token.empty()) return false;

  const ReplyCallback restore = Restore(ShowWait(), token, [callback = std::move(callback)] {
    RefreshWorldList();
    callback();
  });
  Use<WevoraServiceSession>().LoginWithToken(token, [token, restore](const Reply& reply) {
    // Checks the very token that was sent, which the capture preserves while the reply is pending.
    // This comes before the reply is handled further.
    account::DropRefusedToken(token, reply);
    restore(reply);
  });
  return true;
}

bool UserInfo::CheckDoAutoSignin(Callback<> callback) {
  auto& session = Use<WevoraServiceSession>();
  const Session remembered = session.LoadSigninInfo().value_or(Session());
  // An absent autoLogin counts as off.
  if (remembered.autoLogin != true || !remembered.account || !remembered.password) return false;

  const MessageId box = ShowWait();
  const Callback<> signedIn = [callback = std::move(callback)] {
    RefreshWorldList();
    // Unlike LoginWithToken, this also runs the actions that wait for a sign-in, after the list
    // refresh and before the caller's callback.
    AfterLogin::RunPending(SignInResult::SignedIn);
    callback();
  };
  // The stored token is used only when the session has none. A remembered token that is empty is
  // not replaced, and leads straight to the password.
  const std::string token = remembered.token.value_or(WevoraService::GetToken());
  if (token.empty()) {
    SignInAgain(box, remembered, signedIn);
    return true;
  }
  session.LoginWithToken(token, [=](const Reply& reply) {
    account::DropRefusedToken(token, reply);
    // The password attempt takes over the same box. Any other reply, success included, is finished
    // by Restore.
    if (reply.status == kUnauthorized) return SignInAgain(box, remembered, signedIn);
    Restore(box, token, signedIn)(reply);
  });
  return true;
}

void UserInfo::Logout(LogoutMode mode) {
  // Listeners hear about each request: false when it is turned down at once, true when the session
  // has finished signing out.
  const auto announce = [](bool signedOut) { host::ApplyFilters("OnWeVoraLogout", {signedOut}); };
  if (!IsSignedIn() || !CanSwitchUser()) return announce(false);
  Use<WevoraServiceSession>().Logout(mode, [announce] { announce(true); });
}

void UserInfo::OnClickLogin() { Use<LoginModal>().CheckSignedIn(L("请先登录")); }

bool UserInfo::CheckoutVerified() {
  // True tells the caller to go on, and that includes a user who is not signed in. False comes
  // only after the question has been shown.
  if (!IsSignedIn() || Use<Store>().GetOr(keys::kIsVerified)) return true;
  host::Confirm(
      L("您需要到wevora官网进行实名认证，认证成功后需重启tovimar即可正常操作，是否现在认证？"),
      [address = Site() + "/wiki/user_center"] { Use<host::Shell>().OpenUrl(address); });
  return false;
}

void UserInfo::OnChangeAvatar(std::optional<std::string_view> btnName) {
  const auto console = host::FindPage(kConsolePageName);
  if (!btnName) return ShowCurrentAvatar(console.get());

  // Going back adds 7 in place of subtracting 1, which keeps the index from dropping below zero:
  // from 0, "pre" gives 7, and the other direction leads from 7 to 0. Any name but "pre" steps
  // forward.
  curIndex_ = (curIndex_ + (btnName == "pre" ? kAvatars.size() - 1 : 1)) % kAvatars.size();
  const std::string_view name = kAvatars.at(curIndex_);
  const auto model = GetValidAssetByString(name);
  // The index has moved already, so a name without a valid asset is passed over by the next press.
  if (!console || !model) return;
  host::GameLogic::RunCommand("avatar", name);
  PlayerController::SetMainPlayerAssetName(model);
  console->SetValue("MyPlayer", name);
}

bool UserInfo::IsSignedIn() const { return WevoraService::IsSignedIn(); }
bool UserInfo::CanSwitchUser() const { return !Use<host::Options>().isFromQQHall; }
bool UserInfo::IsMCVersion() const { return Use<host::Options>().mc; }
std::string UserInfo::Site() const { return WevoraService::GetWevoraUrl(); }
std::string UserInfo::GetUserName() const { return Use<Store>().GetOr(keys::kUsername); }

std::string UserInfo::GetUserNickName() const {
  const std::string nickname = Use<host::UserRecord>().nickName.value_or("");
  // A missing and an empty nickname both show as anonymous.
  return nickname.empty() ? L("匿名") : nickname;
}

void UserInfo::ChangeName() { SetEditing(&InternetLoadWorld::changedName, true); }
void UserInfo::CancelChangeName() { SetEditing(&InternetLoadWorld::changedName, false); }
void UserInfo::ChangeQQ() { SetEditing(&InternetLoadWorld::changedQQ, true); }
void UserInfo::SaveQQ() { SetEditing(&InternetLoadWorld::changedQQ, false); }

void UserInfo::SaveName() {
  const auto console = host::FindPage(kConsolePageName);
  // The new name exists only in the page's field, so without the console there is nothing to save.
  if (!console) return;
  Use<InternetLoadWorld>().ChangeNickName(console->GetText("nickname"));
  console->Refresh();
}

void UserInfo::LookPlayerInform() {
  if (const auto player = InternetLoadWorld::GetPlayerNid()) {
    // Encoded because the id becomes part of the address path, where characters such as "/" would
    // change its meaning.
    Use<host::Shell>().OpenUrl(Site() + "/u/" + Utils::EncodeURIComponent(*player));
  }
}

}  // namespace tovimar::vudod
