/*
 * Signs a user in through QQ or WeChat. Init leads to OpenWindow, on Windows after waiting for the
 * local web server and the browser component, and OpenWindow creates the OauthReturn that receives
 * the code. A store signal then brings the code to ExchangeCode, which asks which user it belongs
 * to. OnOauthUser signs a known user in, or offers to bind an existing account or create one.
 * `callback_`, set by Init, is what runs after success on each of these paths.
 */
#include "Mod/VudodUrove/cellar/LoginModal/ThirdPartyLogin.h"

#include "Mod/VudodUrove/cellar/Common/Account/SignIn.h"
#include "Mod/VudodUrove/cellar/Common/Account/SignUp.h"
#include "Mod/VudodUrove/cellar/UserConsole/UserInfo.h"
#include "Mod/VudodUrove/helper/Texts.h"
#include "Mod/VudodUrove/service/Cef3Manager.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "Mod/VudodUrove/service/WevoraService/Device.h"
#include "Mod/VudodUrove/service/ZEMServerService.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/data/Pattern.h"
#include "engine/gui/Clipboard.h"
#include "engine/runtime/Environment.h"
#include "host/ui/Browser.h"

namespace tovimar::vudod {
namespace {

constexpr StoreKey<std::string> kAuthToken{"user/authToken"};
constexpr account::Dialog kWindow{"LoginModal/ThirdPartyLogin.html", ThirdPartyLogin::kPageName,
                                  400, 450, 6};

MessageId ShowWait(std::chrono::milliseconds timeout = kDefaultMessageTimeout) {
  return Use<MsgBox>().Show(L("请稍候..."), {.timeout = timeout, .zOrder = kWindow.zOrder});
}

std::optional<std::uint16_t> PortOf(const std::string& address) {
  static const Pattern kPort(":(%d+)");
  const auto match = kPort.Find(address);
  return match ? FromValue<std::uint16_t>(text::ParseInteger(match->captures[0])) : std::nullopt;
}

}  // namespace

bool ThirdPartyLogin::Init(const std::string& thirdPartyType, Callback<> callback) {
  if (!Device::IsDesktop()) {
    host::ShowMessageBox({.text = L("操作不支持此系统")});
    return false;
  }
  // A repeated click for the same provider is ignored while its window is open or being prepared;
  // another provider replaces it.
  if (beShowed_ && thirdPartyType == thirdPartyType_) return false;
  host::ClosePage(kPageName);
  // Lets go of the steps still waiting for the earlier provider, so that they do not open its
  // window later.
  request_.Reset();

  // Set only after ClosePage, because OnWindowClosed resets it to false.
  beShowed_ = true;
  thirdPartyType_ = thirdPartyType;
  callback_ = std::move(callback);
  port_ = ZEMServerService::DefaultPort();
  GetEnvironment().platform == "win32" ? AwaitWebServer() : OpenWindow();
  return true;
}

void ThirdPartyLogin::AwaitWebServer() {
  auto started = request_.Bind([this](const std::optional<std::string>& site) {
    // Without a site the attempt is over, and clearing the flag lets the user try the same
    // provider again.
    beShowed_ = site.has_value();
    if (!site) return;
    port_ = PortOf(*site).value_or(port_);
    AwaitBrowser();
  });
  ZEMServerService::CheckDefaultServerStarted(
      [box = ShowWait(), started](const std::optional<std::string>& site) mutable {
        // Done outside the callback bound to `request_`, so the wait box closes even if Init has
        // meanwhile dropped that request.
        Use<MsgBox>().Close(box);
        started(site);
      });
}

void ThirdPartyLogin::AwaitBrowser() {
  Cef3Manager& browser = Use<Cef3Manager>();
  // Checked before connecting, since a component that has already loaded need not signal again.
  if (browser.IsLoaded()) return OpenWindow();
  request_.Keep(browser.finishLoadCef3.Connect([this, box = ShowWait(30s)] {
    Use<MsgBox>().Close(box);
    OpenWindow();
  }));
}

void ThirdPartyLogin::OpenWindow() {
  // The timer runs for 1 s after a window closes. The retry comes after 1.5 s, when it has run out
  // unless another window was closed in between.
  if (needToWait_.IsActive()) {
    return Timer::After(1500ms, request_.Bind([this, box = ShowWait()] {
             Use<MsgBox>().Close(box);
             OpenWindow();
           }))
        .Detach();
  }

  host::Page& page = account::Open(kWindow);
  // Must exist before "reload" is invoked below, which asks it whether it listens and takes a
  // state from it.
  return_ = std::make_unique<OauthReturn>(thirdPartyType_, port_);
  page.SetValue("provider", thirdPartyType_);
  page.WhileOpen().Keep(page.closed.Connect(lifetime_.Bind([this] { OnWindowClosed(); })));
  // The connection belongs to the page, so a code stored after the window closed starts no
  // exchange here.
  page.WhileOpen().Keep(Use<Store>().User().onSetThirdPartyLoginAuthinfo.Connect(
      [this, &page] { ExchangeCode(page); }));
  page.On("reload", [this, &page] {
    if (!return_->IsListening()) {
      return page.SetValue("error", L("端口{}已被占用，无法接收授权结果", port_));
    }
    // Each reload builds a new URL with a fresh state. States from earlier loads of this window
    // remain valid until used.
    page.SetValue("browser_opened", Use<host::Browser>().Load(page, "thridpartylogin", GetUrl()));
  });
  page.On("copy", [&page] {
    Use<gui::Clipboard>().SetText(page.GetText("thridpartylogin"));
    account::ShowSuccess(L("已复制"));
  });
  // The first load takes the same path as a later reload, including the check of the port.
  page.Invoke("reload");
}

void ThirdPartyLogin::OnWindowClosed() {
  // Drops the issued states with the listener, so a code that arrives late is not accepted.
  return_.reset();
  beShowed_ = false;
  // The action is empty on purpose: only IsActive matters, which OpenWindow reads to keep two
  // windows apart in time.
  needToWait_ = Timer::After(1s, [] {});
}

std::string ThirdPartyLogin::GetUrl() {
  const bool isWeChat = thirdPartyType_ == "WECHAT";
  // Empty for an unknown provider, and when no window is there to receive the code.
  if (!return_ || (!isWeChat && thirdPartyType_ != "QQ")) return {};

  using Utils::EncodeURIComponent;
  const std::string site = Config::OauthHost(thirdPartyType_);
  const std::string id = EncodeURIComponent(Verification::GetOauthClientId(thirdPartyType_));
  // The redirect names the service's page; the local port travels only inside the state.
  const std::string redirect = EncodeURIComponent(WevoraService::GetWevoraUrl() + "/p/third-login");
  // Needs encoding because of its separators: "QQ|WIN32" becomes "QQ%7CWIN32".
  const std::string state = EncodeURIComponent(return_->IssueState());
  if (isWeChat) {
    return fmt::format(
        "{}/connect/qrconnect?appid={}&redirect_uri={}&response_type=code&scope=snsapi_login"
        "&state={}#wechat_redirect",
        site, id, redirect, state);
  }
  return fmt::format(
      "{}/oauth2.0/authorize?response_type=code&client_id={}&redirect_uri={}&state={}", site, id,
      redirect, state);
}

void ThirdPartyLogin::ExchangeCode(host::Page& page) {
  const Store& store = Use<Store>();
  // Bound to the open page: if the user closes the window first, the answer is dropped.
  Verification::CheckOauthUserExisted(
      store.GetOr(keys::kAuthType), store.GetOr(keys::kAuthCode),
      page.WhileOpen().Bind(
          [this, answered = account::ExpectAnswer(page)](const Verification::OauthUser& user) {
            // Comes before OnOauthUser, which closes the page that this belongs to.
            answered();
            OnOauthUser(user);
          }));
}

void ThirdPartyLogin::OnOauthUser(const Verification::OauthUser& user) {
  host::ClosePage(kPageName);
  if (user.username) {
    // Stored first, because LoginWithToken is not given the token as an argument.
    Use<Store>().SetOrRemove(keys::kToken, user.token);
    Use<UserInfo>().LoginWithToken(callback_);
    return;
  }

  using host::DialogResult;
  // Any other result, such as closing the question, opens neither page.
  const auto choose = [this](DialogResult result) {
    if (result == DialogResult::Yes) ShowCreateOrBindThirdPartyAccountPage(Method::Bind);
    if (result == DialogResult::No) ShowCreateOrBindThirdPartyAccountPage(Method::Create);
  };
  // Held under a key of its own, not as the session token, because no account belongs to it yet.
  // The confirm handler reads it from there.
  Use<Store>().SetOrRemove(kAuthToken, user.token);
  Use<MsgBox>().Dialog(
      {.dialogName = "NoThirdPartyAccountNotice",
       .content = L("检测到该第三方账号还未绑定到账号，请绑定到已有账号或者新建账号进行绑定"),
       .title = L("补充账号信息"),
       .labels = {{DialogResult::Yes, L("绑定到已有账号")},
                  {DialogResult::No, L("新建账号并绑定")}},
       .callback = lifetime_.Bind(choose),
       .styles = {{"Yes", Record{{"margin-left", "40px"}, {"width", "120px"}, {"padding", "0px"}}},
                  {"No", Record{{"width", "120px"}, {"padding", "0px"}}}}});
}

void ThirdPartyLogin::ShowCreateOrBindThirdPartyAccountPage(Method method) {
  // One page serves both methods; the query tells it which of them to show.
  const std::string file = fmt::format("LoginModal/CreateOrBindThirdPartyAccount.html?method={}",
                                       method == Method::Bind ? "bind" : "create");
  host::Page& page = account::Open({file, kBindPageName, 400, 300});
  page.Focus("account");
  page.SetDefaultButton("confirm");
  account::FollowCorrections(page);
  page.On("confirm", [this, &page, method] {
    const std::string name = page.GetText("account");
    const std::string password = page.GetText("password");
    const std::string authToken = Use<Store>().GetOr(kAuthToken);
    if (method == Method::Create) {
      // A new account must pass the full check of the form, while binding only needs both fields
      // filled. If both are empty, the account is reported first.
      if (account::CheckNewAccount(page)) RegisterAndBind(name, password, authToken);
    } else if (name.empty() || password.empty()) {
      account::ShowFailure(name.empty() ? L("账号不能为空") : L("密码不能为空"));
    } else {
      LoginAndBind(name, password, authToken);
    }
  });
}

void ThirdPartyLogin::LoginAndBind(const std::string& name, const std::string& password,
                                   const std::string& authToken) {
  // Copies `callback_`, so that a later Init cannot change what this request runs at its end.
  const auto bound = [callback = callback_] {
    host::ClosePage(kBindPageName);
    account::ShowSuccess(L("登录成功，绑定第三方账号成功"), account::kAnswerTime);
    callback();
  };
  // The choices stay at their defaults, since nothing here asks about automatic sign-in or
  // remembering.
  Use<WevoraServiceSession>().LoginAndBindThirdPartyAccount(
      name, password, authToken,
      account::FinishSignIn(Use<MsgBox>().Wait(), {}, account::ShowSignInFailure, bound));
}

void ThirdPartyLogin::RegisterAndBind(const std::string& name, const std::string& password,
                                      const std::string& authToken) {
  Registration::RegisterAndBindThirdPartyAccount(
      name, password, authToken,
      [box = Use<MsgBox>().Wait(), callback = callback_](const Registration::Outcome& outcome) {
        Use<MsgBox>().Close(box);
        // Closes the form whatever the outcome, unlike LoginAndBind, which closes it only on
        // success. The callback runs only if the registration also signed the user in.
        host::ClosePage(kBindPageName);
        if (!outcome.SignedIn()) return account::ReportRegistration(outcome);
        account::ShowSuccess(L("注册成功，绑定第三方账号成功"), account::kAnswerTime);
        callback();
      });
}

}  // namespace tovimar::vudod
