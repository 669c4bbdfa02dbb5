/*
 * Puts confirmation questions on the shared alert and passes the caller's step along as its
 * confirm callback. StaticInit publishes operations as named filters, where FromValue turns the
 * passed values into callbacks. The age question is a chain of up to three alerts, the second and
 * third opened by refusing the one before. Unregistering is a longer chain: the service is probed,
 * the world is left and the request is sent, and only then does the program end or the user go
 * back to the hall.
 */
#include "Mod/Lumiko/cellar/GUI/Common/UserPopUpManager.h"

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Areas/AccountSettingPage.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/GUI/AccountUp/AccountUp.h"
#include "Mod/Lumiko/cellar/GUI/Common/AlertWindow.h"
#include "Mod/Lumiko/cellar/UserConsole/Main.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "Mod/Lumiko/script/apps/Statistics/StudyStats.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "Mod/Lumiko/util/App.h"
#include "engine/runtime/Environment.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "host/core/LocalData.h"
#include "host/online/UserRecord.h"
#include "host/ui/Desktop.h"
#include "host/world/Game.h"

namespace tovimar::lumiko {
namespace {

constexpr char kPrefix[] = "Mod.Lumiko.GUI.Common.UserPopUpManager.";
constexpr double kStepButtonWidth = 345;
constexpr double kStepButtonHeight = 96;

AlertButton StepButton(const char* sprite) {
  return {atlas::GetIconUrl("common3", sprite), kStepButtonWidth, kStepButtonHeight};
}

/// A plain alert whose OK runs the caller's step, when there is one.
void Confirm(std::string title, std::string content, UserPopUpManager::Callback callback) {
  Use<AlertWindow>().CreateWindow(
      {.title = std::move(title), .content = std::move(content), .confirm = std::move(callback)});
}

/// Agreement at any of the three steps is remembered for the machine, for every account.
UserPopUpManager::Callback Agree(UserPopUpManager::Callback callback) {
  // The flag is saved before the step runs, so a callback that reads it finds it set; without a
  // callback the flag is still saved.
  return [callback = std::move(callback)] {
    Use<host::LocalData>().SaveLocalData(UserPopUpManager::kMinorsProtectionKey, true);
    if (callback) callback();
  };
}

// Anything but a function becomes an empty callback, which the dialogs accept: the alert then just
// closes, or, in PopUpPasswordCancelTip, Cancel gets its fallback.
UserPopUpManager::Callback FromValue(const Value& function) {
  if (!function.IsFunction()) return {};
  return [function] { function.Call(); };
}

}  // namespace

void UserPopUpManager::StaticInit() {
  if (std::exchange(published_, true)) return;
  host::Filters& filters = Use<host::Filters>();
  const auto publish = [&](std::string_view name, auto handler) {
    // A handler is found under the prefix and its short name joined, as in
    // "Mod.Lumiko.GUI.Common.UserPopUpManager.PopUpUnRegister". Changing either part breaks
    // callers that use the full name.
    lifetime_.Keep(filters.AddFilter(std::string(kPrefix) + std::string(name), std::move(handler)));
  };
  // By the time this can be called published_ is already true, so a call through the filter
  // returns at once.
  publish("StaticInit", [this] { StaticInit(); });
  publish("PopUpMinorsProtectionFirst",
          [this](Args arguments) { PopUpMinorsProtectionFirst(FromValue(arguments[0])); });
  publish("PopUpPasswordTip", [this] { PopUpPasswordTip(); });
  publish("PopUpPasswordCancelTip",
          [this](Args arguments) { PopUpPasswordCancelTip(FromValue(arguments[0])); });
  publish("PopUpRegisterCancelTip",
          [this](Args arguments) { PopUpRegisterCancelTip(FromValue(arguments[0])); });
  publish("PopUpUnRegister", [this] { PopUpUnRegister(); });
  // The operations that name something take the name first and the callback second; those without
  // a name take the callback first.
  publish("PopUpCreateGuild", [this](Args arguments) {
    PopUpCreateGuild(arguments[0].TextOr(), FromValue(arguments[1]));
  });
  publish("PopUpChatServer", [this](Args arguments) {
    PopUpChatServer(arguments[0].TextOr(), FromValue(arguments[1]));
  });
  publish("PopUpChatAddBlack", [this](Args arguments) {
    PopUpChatAddBlack(arguments[0].TextOr(), FromValue(arguments[1]));
  });
  publish("PopUpRenameFirst", [this](Args arguments) {
    PopUpRenameFirst(arguments[0].TextOr(), FromValue(arguments[1]));
  });
  publish("PopUpRenameOther", [this](Args arguments) {
    PopUpRenameOther(arguments[0].TextOr(), FromValue(arguments[1]));
  });
}

void UserPopUpManager::PopUpPasswordTip() {
  Confirm(L("是否现在设置登录密码？"),
          L("设置密码后可使用澜苔号和密码登录，也可稍后在【设置】中【账号设置】继续设置登录密码。"),
          [] { Use<PasswordSettingPage>().ShowPage(); });
}

void UserPopUpManager::PopUpPasswordCancelTip(Callback callback) {
  Callback cancel;
  // Tested before the callback is moved into the request below. With a callback, Cancel stays
  // empty and only closes the alert.
  if (!callback) cancel = [] { Use<PasswordSettingPage>().ShowPage(); };
  Use<AlertWindow>().CreateWindow(
      {.title = L("是否放弃设置登录密码？"),
       .content = L("小提示：设置密码后可使用澜苔号和密码登录，放弃也可稍后在【设置】中【账号设置】"
                    "继续设置登录密码。"),
       .confirm = std::move(callback),
       .cancel = std::move(cancel)});
}

void UserPopUpManager::PopUpRegisterCancelTip(Callback callback) {
  Confirm(L("是否放弃升级正式账号？"),
          L("小提示：升级正式账号可避免账号丢失、进行改名、开启聊天功能、获得专享皮肤。"),
          std::move(callback));
}

// Both buttons need the callback: Confirm runs it through Agree, while Cancel carries it on to the
// next question. Each handler therefore holds its own copy.
void UserPopUpManager::PopUpMinorsProtectionFirst(Callback callback) {
  Use<AlertWindow>().CreateWindow2(
      {.title = L("青少年守护"),
       .content = L("澜苔乡重视未成年人的信息保护，请确认您的年龄，便于平台基于个人信息保护政策加密"
                    "存储和保护未成年人信息"),
       .confirm = Agree(callback),
       .cancel = [this, callback] { PopUpMinorsProtectionSecond(callback); },
       .confirmButton = StepButton("comm_popover_full14_32bit.png"),
       .cancelButton = StepButton("comm_popover_under14_32bit.png")});
}

void UserPopUpManager::PopUpMinorsProtectionSecond(Callback callback) {
  Use<AlertWindow>().CreateWindow2(
      {.title = L("征求监护人意见"),
       .content = L("由于您未满14岁，请确保您已获得监护人的同意，再使用app内功能"),
       .confirm = Agree(callback),
       .cancel = [this, callback] { PopUpMinorsProtectionThird(callback); },
       .confirmButton = StepButton("comm_popover_agree_32bit.png"),
       .cancelButton = StepButton("comm_popover_disagree_32bit.png")});
}

// The last link of the chain: Cancel ends the program instead of asking again, so the callback is
// needed only once and can be moved.
void UserPopUpManager::PopUpMinorsProtectionThird(Callback callback) {
  Use<AlertWindow>().CreateWindow2(
      {.title = L("温馨提示"),
       .content = L("由于您未满14岁，请确保您已获得监护人的同意，再使用app内功能"),
       .confirm = Agree(std::move(callback)),
       .cancel = [] { ExitGame(); },
       .confirmButton = StepButton("comm_popover_agree_32bit.png"),
       .cancelButton = StepButton("comm_popover_quitapp_32bit.png")});
}

void UserPopUpManager::PopUpUnRegister() {
  Confirm(L("温馨提示"),
          L("注销账号后无法再登录该账号，也无法找回该账号，请谨慎操作。 是否注销账号？"),
          [this] { Unregister(); });
}

void UserPopUpManager::Unregister() {
  // Leaving the world is the first step, and without the service there is no world to come back
  // to: while it cannot be reached the pupil stays where he is, told that the account stays.
  Use<api::BaseRequest>()
      .Request({.url = "/config/basic"})
      .Done(lifetime_.Bind([this](const api::Response&) { LeaveAndUnregister(); }),
            lifetime_.Bind([this](const api::Rejection& rejection) {
              const int status = rejection.response.status;
              // An answer below 500 shows that the service can be reached, even if it is a
              // refusal: 404 goes on, while 503, or 0 for no answer, stops with the notice before
              // the world is left.
              if (status != 0 && status < 500) return LeaveAndUnregister();
              api::ToastFailure(L("账号注销失败，请重试"), host::kNoticeRed);
            }));
}

void UserPopUpManager::LeaveAndUnregister() {
  // The service ends the account's tokens when it takes the request: the stay in the world is
  // logged first.
  const bool inWorld = Use<host::Game>().IsStarted();
  // inWorld had to be read before this call, since it decides later whether there is a world to
  // bring the user back to.
  UserConsole::LeaveWorld();
  Use<StudyStats>().AfterPosted(lifetime_.Bind([this, inWorld] { SendUnregister(inWorld); }));
}

// Ends in one of three ways: gone logs out and exits, stay returns the user to the hall, and
// failed shows a notice and then does the same as stay. They are copied into the handlers because
// the answers arrive after this method has returned.
void UserPopUpManager::SendUnregister(bool leftWorld) {
  // An account that stays goes back into the hall, as the menu's way out of a world does.
  const auto stay = [leftWorld] {
    // A user who was in no world when unregistering began is not put into one.
    if (leftWorld) UserConsole::Connect(UserConsole::kHallWorld);
  };
  const auto gone = [] {
    // The session is logged out first, because ExitGame ends the program.
    Use<LumikoServiceSession>().Logout();
    ExitGame();
  };
  const auto failed = [stay](const api::Response& response) {
    api::ToastFailure(response, L("账号注销失败，请重试"), host::kNoticeRed);
    stay();
  };
  // Kept from before the request, so that the check after a lost answer asks about this account
  // whatever the store holds by then.
  const std::string token = Store::LumikoToken();
  Use<api::BaseRequest>()
      .Post("/users/logout", Record{})
      .Done(lifetime_.Bind([stay, gone](const api::Response& response) {
        // Another accepting status leaves the account as it is.
        if (response.status != 200) return stay();
        gone();
      }),
            lifetime_.Bind([this, gone, failed, token](const api::Rejection& rejection) {
              const api::Response& response = rejection.response;
              // A status such as 403 is a clear refusal, so the account stays. Only 0 or a status
              // from 500 up leaves the outcome open and needs the profile check below.
              if (response.status != 0 && response.status < 500) return failed(response);
              // The service may have deleted the account before its answer was lost: then the
              // account's token is no longer let in, and the deletion is done.
              Use<LumikoServiceSession>().Profile(
                  lifetime_.Bind([gone, failed, response](const common::Reply& reply) {
                    // Only 401 counts as proof of the deletion. For any other reply the notice is
                    // made from the first response, the one to the unregister request itself.
                    if (reply.status == 401) return gone();
                    failed(response);
                  }),
                  token);
            }));
}

void UserPopUpManager::PopUpCreateGuild(const std::string& name, Callback callback) {
  // The price appears only in the text; nothing is charged here, so the callback has to see to
  // that. The same holds for the rename dialogs below.
  Confirm(L("创建家族"), L("是否花费500澜苔券，创建") + name + L("家族？"), std::move(callback));
}

void UserPopUpManager::PopUpChatServer(const std::string& name, Callback callback) {
  Confirm(L("是否举报用户") + name + L("违规发言？"),
          L("审核成功后该用户会禁言，虚假举报会导致自己被处罚"), std::move(callback));
}

void UserPopUpManager::PopUpChatAddBlack(const std::string& name, Callback callback) {
  Confirm(L("是否将用户") + name + L("添加至黑名单？"), L("添加黑名单后无法聊天，无法成为好友。"),
          std::move(callback));
}

void UserPopUpManager::PopUpRenameFirst(const std::string& name, Callback callback) {
  Confirm(L("是否将昵称命名为") + name + "？",
          L("第一次命名免费，之后每次都需要花费澜苔币，请慎重为自己命名"), std::move(callback));
}

void UserPopUpManager::PopUpRenameOther(const std::string& name, Callback callback) {
  Confirm(L("是否将昵称命名为") + name + "？",
          L("每次更改都需要花费5000澜苔币，请慎重为自己命名。"), std::move(callback));
}

void UserPopUpManager::PopUpRegisterTip() { Use<AccountUpTips>().OnSureBtnClicked(); }

bool UserPopUpManager::ShouldPopUpRegisterTip() {
  // A visitor flag that is not set counts as no visitor.
  return Use<host::UserRecord>().isVisitor.value_or(false);
}

bool UserPopUpManager::ShouldPopUpPasswordTip() {
  // Visitors are ruled out first, as they are offered the account upgrade instead.
  if (ShouldPopUpRegisterTip()) return false;
  const Value info = Use<Store>().Get(keys::kUserInfo);
  // Without a stored user record it is not known whether a password exists, so the tip is not
  // offered.
  if (!info.IsRecord()) return false;
  return !AccountSettingPage::PasswordSet(info["password_setted"]);
}

void UserPopUpManager::ExitGame() {
  // The phone branch returns early, so the "logout" filter is applied only elsewhere, and there
  // before the forced exit.
  if (GetEnvironment().IsPhone()) return App::newInstance().closeApp();
  host::ApplyFilters("logout");
  Use<host::Desktop>().ForceExit();
}

}  // namespace tovimar::lumiko
