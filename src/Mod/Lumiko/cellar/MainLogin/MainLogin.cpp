#include "Mod/Lumiko/cellar/MainLogin/MainLogin.h"

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/MsgBox/MsgBox.h"
#include "Mod/Lumiko/config/Config.h"
#include "Mod/Lumiko/database/SessionsData.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "Mod/Lumiko/service/LumikoService.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "Mod/Lumiko/util/NativeBridge.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/data/Secure.h"
#include "engine/fs/Paths.h"
#include "engine/runtime/Environment.h"
#include "host/core/AppCommands.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "host/core/LocalData.h"
#include "host/core/Translation.h"
#include "host/online/UserRecord.h"
#include "host/ui/HostPages.h"
#include "host/ui/MainLogin.h"
#include "host/ui/PageManager.h"

namespace tovimar::lumiko {
namespace {

namespace SessionsData = database::SessionsData;
using Session = database::SessionsData::Session;

constexpr char kTag[] = "MainLogin";
constexpr char kUuidData[] = "UUIDData";
constexpr char kPrivacyPolicyState[] = "privacyPolicyState";
constexpr char kSoftwareUuid[] = "uuid";
constexpr char kJavaClass[] = "plugin/Lumiko/App";
constexpr int kOverloaded = 503;
/// How often a kept token that found no service is tried again while nothing else answers.
constexpr std::chrono::seconds kTokenAgain{10};
constexpr char kPlaceholder[] = "#9a6036";
constexpr int kBackgroundZOrder = -4;

void Notice(std::string text) { host::GameLogic::AddBBS(std::move(text), 3s, host::kNoticeRed); }

void RequestAppPermissions() {
  if (GetEnvironment().platform != "android") return;
  NativeBridge& bridge = Use<NativeBridge>();
  if (!bridge.IsJavaLoaded()) bridge.LoadJava();
  bridge.CallJavaStaticMethod(kJavaClass, "RequestAppPermissions", "()V");
}

std::string WritableFolder() { return fs::Resolve("./").lexically_normal().generic_string(); }

/// `count` bytes of the secure source as lower-case hexadecimal digits, one per byte's low half.
std::string HexDigits(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string digits;
  digits.reserve(bytes.size());
  for (const char byte : bytes) digits += kHex[static_cast<unsigned char>(byte) & 0x0f];
  return digits;
}

/// "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx", y one of 8, 9, a, b.
std::string SecureUuid() {
  std::string digits = HexDigits(secure::RandomBytes(32));
  digits[12] = '4';
  static constexpr char kVariant[] = "89ab";
  digits[16] = kVariant[static_cast<unsigned char>(secure::RandomBytes(1)[0]) % 4];
  return fmt::format("{}-{}-{}-{}-{}", digits.substr(0, 8), digits.substr(8, 4),
                     digits.substr(12, 4), digits.substr(16, 4), digits.substr(20, 12));
}

/// From 1000000000 to 9999999999.
std::int64_t SecureTenDigits() {
  constexpr std::uint64_t kLow = 1'000'000'000;
  constexpr std::uint64_t kSpan = 9'000'000'000;
  const std::string bytes = secure::RandomBytes(8);
  std::uint64_t drawn = 0;
  for (const char byte : bytes) drawn = (drawn << 8) | static_cast<unsigned char>(byte);
  return static_cast<std::int64_t>(kLow + drawn % kSpan);
}

/// The device's visitor identity in local data, beside whatever else that record holds.
struct VisitorIdentity {
  std::optional<std::string> softwareUUID;
  /// The folder that the id was made for: another installation makes its own.
  std::optional<std::string> tovimarDir;
  std::optional<std::string> machineID;
  /// Set by a sign-out: the id is not bound to a phone number until the visitor is back.
  std::optional<bool> signedOut;
  Record unknown;

  static void Fields(auto& self, auto&& field) {
    field("softwareUUID", self.softwareUUID);
    field("tovimarDir", self.tovimarDir);
    field("machineID", self.machineID);
    field("signedOut", self.signedOut);
    field(kUnknownFields, self.unknown);
  }
};

/// None when the record is no record.
std::optional<VisitorIdentity> LoadIdentity() {
  return FromValue<VisitorIdentity>(Use<host::LocalData>().LoadLocalData(kUuidData, Record{}));
}

void SaveIdentity(const VisitorIdentity& identity) {
  Use<host::LocalData>().SaveLocalData(kUuidData, ToValue(identity));
}

/// The candidate id of a stored identity for this folder, or none.
std::optional<std::string> StoredVisitorId(const VisitorIdentity& identity) {
  if (!identity.softwareUUID || identity.tovimarDir != WritableFolder()) return std::nullopt;
  std::string candidate =
      fmt::format("{}-{}", *identity.softwareUUID, identity.machineID.value_or(""));
  if (candidate == "uuid-" || candidate == "uuid--") return std::nullopt;
  return candidate;
}

/// The visitor id that a code sign-in may bind to the number: none after a sign-out.
std::optional<std::string> BindableVisitorId() {
  const std::optional<VisitorIdentity> identity = LoadIdentity();
  if (!identity || identity->signedOut.value_or(false)) return std::nullopt;
  return StoredVisitorId(*identity);
}

bool IsClientRefusal(int status) { return status >= 400 && status < 500; }

}  // namespace

void MainLogin::Init(Lifetime& owner) {
  host::Filters& filters = Use<host::Filters>();
  owner.Keep(filters.AddFilter("Mod.Lumiko.MainLogin.Show", [](Args arguments) {
    Use<MainLogin>().Show(static_cast<int>(arguments[0].ToInteger().value_or(1)));
  }));
}

std::shared_ptr<host::Page> MainLogin::Registered() const {
  return Use<Store>().Get(keys::kPageMainLogin).AsObject<host::Page>();
}

void MainLogin::Show(int index) {
  Utils::SetPlaceholderColour(kPlaceholder);
  if (!std::exchange(checkRead_, true)) {
    check = Use<host::LocalData>().LoadLocalData(kPrivacyPolicyState, false).IsTruthy();
  }
  const std::optional<Session> saved = Use<LumikoServiceSession>().LoadSigninInfo();
  std::string token = Use<host::UserRecord>().lumikoToken.value_or("");
  if (token.empty() && saved && saved->token) token = *saved->token;
  if (token.empty()) {
    CloseLoadingPage();
    return OpenPageOfSession(index);
  }
  RequestAppPermissions();
  byHand_ = false;
  // A fresh try: a quiet retry of an earlier opening does not take its answer.
  tokenBack_.Stop();
  TryToken(token);
}

void MainLogin::TryToken(const std::string& token) {
  tokenAsked_ = true;
  Use<LumikoServiceSession>().LoginWithToken(
      token,
      lifetime_.Bind([this, token](const common::Reply& reply) { OnTokenAnswer(token, reply); }));
}

void MainLogin::SignInByHand() {
  byHand_ = true;
  tokenBack_.Stop();
}

void MainLogin::OnTokenAnswer(const std::string& token, const common::Reply& reply) {
  tokenAsked_ = false;
  // Asked again before the page was used: whoever uses it signs in with what he types.
  if (byHand_) return;
  // Asked again under the sign-in page that opened in its place: the page stays until it works.
  const bool again = tokenBack_.IsActive();
  if (again && (LumikoService::IsSignedIn() || !Registered())) return tokenBack_.Stop();
  if (!again) {
    Use<MsgBox>().Close();
    CloseLoadingPage();
  }
  if (reply.status == 200 && Use<Store>().SetUserinfo(token, reply.data["data"])) {
    tokenBack_.Stop();
    RequestAppPermissions();
    Utils::SetTimeOut(lifetime_.Bind([this] { EnterUserConsole(); }), 100ms);
    return;
  }
  // Only the service's refusal ends the remembered account; an outage or no answer keeps it and
  // tries it again once the service answers, so that the pupil need not type what she may not
  // know.
  if (IsClientRefusal(reply.status)) {
    tokenBack_.Stop();
    if (const auto saved = Use<LumikoServiceSession>().LoadSigninInfo(); saved && saved->account) {
      SessionsData::RemoveSession(*saved->account);
    }
  } else if (!again) {
    tokenBack_.Start(
        [this, token] {
          if (LumikoService::IsSignedIn() || !Registered()) return tokenBack_.Stop();
          if (!tokenAsked_) TryToken(token);
        },
        kTokenAgain);
  }
  if (!again) OpenLoginPage(1);
}

void MainLogin::OpenPageOfSession(int index) {
  OpenLoginPage(index);
  const std::optional<Session> saved = Use<LumikoServiceSession>().LoadSigninInfo();
  if (!Registered() || !saved) return;
  if (const auto page = Registered()) page->SetValue("account", saved->account.value_or(""));
  loginServer = saved->loginServer;
  account = saved->account;
}

void MainLogin::OpenLoginPage(int index) {
  if (const auto open = Registered()) open->CloseWindow();
  const bool password = index == 2;
  MainLoginPage = AdaptWindow::QuickWindow(
      ShowRecord::FullCanvas(password ? kPasswordPage : kCodePage, 20, "MainLogin"));
  if (const auto page = MainLoginPage.GetPage()) Wire(page, password ? 2 : 1);
}

void MainLogin::Wire(const std::shared_ptr<host::Page>& page, int index) {
  Store& store = Use<Store>();
  store.Set(keys::kPageMainLogin, Value(page));
  const std::weak_ptr<host::Page> weak = page;
  page->WhileOpen().Keep(page->closed.Connect([weak] {
    Store* open = FindModule<Store>();
    if (open && open->Get(keys::kPageMainLogin).AsObject<host::Page>() == weak.lock()) {
      open->Remove(keys::kPageMainLogin);
    }
  }));
  page->SetValues({{"account", accountNum},
                   {"verify_code", verifyCode},
                   {"password", ""},
                   {"mobile_token", ""},
                   {"agree", check}});
  page->On("login", [this](Args arguments) {
    LoginAction(static_cast<int>(arguments[0].ToInteger().value_or(1)));
  });
  // A token kept through an outage is tried no more once the page is used: whoever types there,
  // asks for a code or switches pages means to sign in with an account he gives, which may be
  // another's.
  page->On("get_code", [this] {
    SignInByHand();
    getMobileCode();
  });
  page->On("code_page", [this] {
    SignInByHand();
    OpenPageOfSession(1);
  });
  page->On("password_page", [this] {
    SignInByHand();
    OpenPageOfSession(2);
  });
  page->On("user_agreement", [this] { ShowUserAgreementModal(); });
  page->On("privacy_policy", [this] { ShowPrivacyAgreementModal(); });
  page->On("minors_protection", [this] { ShowMinorsProtectionModal(); });
  const auto keep = [this, weak] {
    SignInByHand();
    if (const auto open = weak.lock()) {
      accountNum = open->GetText("account");
      verifyCode = open->GetText("verify_code");
      check = open->IsChecked("agree");
    }
  };
  page->On("typed", keep);
  // The phone field has the keyboard from the start, and a field keeps the keys it is given: Esc
  // there does what it does over the page, the menu, which is the way out before the first world.
  page->On("escape", [] { host::ApplyFilters("EscFramePage.ShowPage", {false}); });
  page->SetDefaultButton(index == 2 ? "login_password" : "login_code");
  page->Focus("account");
}

void MainLogin::Refresh(Duration delay) const {
  if (const auto page = Registered()) page->Refresh(delay);
}

void MainLogin::Close() {
  Utils::SetPlaceholderColour(Utils::kDefaultPlaceholder);
  // The kept token is tried again only while its sign-in page is open.
  tokenBack_.Stop();
  if (const auto page = Registered()) page->CloseWindow();
}

bool MainLogin::LoginAction(int methodIndex) {
  if (methodIndex > static_cast<int>(Method::Visitor)) {
    Notice(L("功能暂未开放"));
    return false;
  }
  const auto page = Registered();
  if (!page) return false;
  const auto method = static_cast<Method>(methodIndex);
  loginServer = LumikoService::GetEnv();
  RequestAppPermissions();

  const std::string market = config::AppMarket();
  const std::string typed = page->GetText("account");
  const std::string code = page->GetText("verify_code");
  const std::string password = page->GetText("password");
  const std::string mobileToken = page->GetText("mobile_token");
  check = page->IsChecked("agree");
  accountNum = typed;
  const bool byPhone = method == Method::Code || method == Method::Password;
  std::optional<std::string> refusal;
  if (byPhone && typed.empty()) {
    refusal = L("请输入手机号码");
  } else if (method == Method::Code && mobileToken.empty()) {
    refusal = L("请先获取验证码");
  } else if (method == Method::Code && code.empty()) {
    refusal = L("请输入验证码");
  } else if (method == Method::Password && password.empty()) {
    refusal = L("请输入密码");
  } else if (!check) {
    refusal = L("为了保证您的个人隐私和隐私安全，还请仔细阅读并同意用户服务协议和隐私政策");
  }
  SignInByHand();
  if (refusal) {
    Notice(*refusal);
    return false;
  }

  auto answer = lifetime_.Bind(
      [this, method, typed](const common::Reply& reply) { OnLoginAnswer(method, typed, reply); });
  LumikoServiceSession& session = Use<LumikoServiceSession>();
  switch (method) {
    case Method::Code:
      return session.Login(typed, code, mobileToken, BindableVisitorId(), std::move(answer));
    case Method::Password:
      return session.LoginWithPwd(typed, password, std::move(answer));
    default:
      return session.QuickLogin(GetVisitorUUID(), market, std::move(answer));
  }
}

void MainLogin::OnLoginAnswer(Method method, const std::string& typedAccount,
                              const common::Reply& reply) {
  if (reply.status == kOverloaded) {
    Use<MsgBox>().Close();
    return;
  }
  Use<host::LocalData>().SaveLocalData(kPrivacyPolicyState, true);
  verifyCode.clear();
  Use<LumikoServiceSession>().LoginResponse(
      reply, lifetime_.Bind([this, method, typedAccount] { AfterLogin(method, typedAccount); }));
}

void MainLogin::AfterLogin(Method method, const std::string& typedAccount) {
  Use<MsgBox>().Close();
  if (method == Method::Visitor) {
    if (std::optional<VisitorIdentity> identity = LoadIdentity(); identity && identity->signedOut) {
      identity->signedOut.reset();
      SaveIdentity(*identity);
    }
  }
  Store& store = Use<Store>();
  Session session{
      .account = method == Method::Visitor ? store.Get(keys::kUserMobile).TextOr() : typedAccount,
      .loginServer = loginServer.value_or(LumikoService::GetEnv()),
      .token = store.Get(keys::kUserToken).TextOr()};
  if (const auto randomName = store.Get(keys::kUserRandomName).ToText()) {
    session.unknown.Set("random_name", *randomName);
  }
  Use<LumikoServiceSession>().SaveSigninInfo(session);
  EnterUserConsole();
  const Value afterLogined = store.Get(keys::kUserAfterLogined);
  if (afterLogined.IsFunction()) {
    store.Remove(keys::kUserAfterLogined);
    afterLogined.Call({true});
  }
}

void MainLogin::EnterUserConsole() {
  Close();
  Use<host::MainLogin>().NextStep({.isLoginModeSelected = true});
}

bool MainLogin::getMobileCode() {
  const auto page = Registered();
  if (!page) return false;
  const std::string mobile = page->GetText("account");
  log::Info(kTag, "the code goes to {}", mobile);
  if (mobile.empty()) {
    Notice(L("手机号码不能为空"));
    return false;
  }
  accountNum = mobile;
  const std::weak_ptr<host::Page> weak = page;
  return Use<LumikoServiceSession>().getMobileCode(mobile, [weak](const common::Reply& reply) {
    if (reply.status != 200) {
      // In the place of the request's own notice: one failure, one notice.
      return api::ToastFailure(reply.data["message"].ToText().value_or(L("获取验证码失败")),
                               host::kNoticeRed);
    }
    Use<MsgBox>().Close();
    Notice(L("验证码获取成功"));
    if (const auto open = weak.lock()) {
      open->SetValue("mobile_token", reply.data["data"]["mobile_token"].TextOr());
    }
  });
}

std::string MainLogin::NewMachineId() {
  return fmt::format("{}-{}", SecureUuid(), SecureTenDigits());
}

std::string MainLogin::GetVisitorUUID() {
  VisitorIdentity identity = LoadIdentity().value_or(VisitorIdentity{});
  if (auto stored = StoredVisitorId(identity)) return *stored;
  identity.machineID = NewMachineId();
  identity.tovimarDir = WritableFolder();
  identity.softwareUUID = kSoftwareUuid;
  SaveIdentity(identity);
  return fmt::format("{}-{}", kSoftwareUuid, *identity.machineID);
}

std::optional<std::string> MainLogin::CurrentVisitorId() const {
  const std::optional<VisitorIdentity> identity = LoadIdentity();
  return identity ? StoredVisitorId(*identity) : std::nullopt;
}

void MainLogin::SignedOut() {
  accountNum.clear();
  verifyCode.clear();
  account.reset();
  std::optional<VisitorIdentity> identity = LoadIdentity();
  if (!identity || !identity->softwareUUID) return;
  identity->signedOut = true;
  SaveIdentity(*identity);
}

void MainLogin::ForgetVisitorId() {
  std::optional<VisitorIdentity> identity = LoadIdentity();
  if (!identity) return;
  SaveIdentity({.unknown = std::move(identity->unknown)});
}

List MainLogin::GetHistoryUsers() const {
  const common::RememberedAccounts stored = SessionsData::GetSessions();
  std::vector<std::string> names;
  List rows;
  for (const common::AccountEntry& entry : stored.allUsers) {
    names.push_back(entry.value);
    Record row{{"value", entry.value}, {"text", entry.text}};
    if (account && !account->empty() && entry.value == *account) row.Set("selected", true);
    rows.emplace_back(std::move(row));
  }
  // Account names only: the sessions hold tokens and passwords.
  log::Info(kTag, "remembered accounts: {}", text::Join(names, ", "));
  if (!account || account->empty()) return rows;
  const bool listed =
      std::ranges::any_of(rows, [](const Value& row) { return row["selected"].IsTruthy(); });
  if (!listed) {
    rows.insert(rows.begin(), Record{{"text", *account}, {"value", *account}, {"selected", true}});
  }
  return rows;
}

bool MainLogin::SelectAccount(std::string_view username) {
  const auto page = Registered();
  if (!page) return false;
  const auto session = SessionsData::GetSessionByUsername(username);
  if (!session) return false;
  loginServer = session->loginServer.value_or("ONLINE");
  account = session->account.value_or("");
  page->SetValues({{"autoLogin", session->autoLogin.value_or(false)},
                   {"rememberMe", session->rememberMe.value_or(false)},
                   {"password", session->password.value_or("")},
                   {"showaccount", *account}});
  Refresh();
  return true;
}

bool MainLogin::RemoveAccount(std::string_view username) {
  const auto page = Registered();
  if (!page) return false;
  SessionsData::RemoveSession(username);
  if (account && *account == username) {
    account.reset();
    loginServer.reset();
    page->SetValue("showaccount", "");
  }
  Refresh();
  return true;
}

bool MainLogin::SetAutoLogin() {
  const auto modal = Use<Store>().Get(keys::kPageLoginModal).AsObject<host::Page>();
  if (!modal) return false;
  loginServer = LumikoService::GetEnv();
  account = text::ToLower(modal->GetText("account"));
  modal->SetValue("password", modal->GetValue("password"));
  if (modal->IsChecked("autoLogin")) modal->SetValue("rememberMe", true);
  Refresh();
  return true;
}

bool MainLogin::SetRememberMe() {
  const auto modal = Use<Store>().Get(keys::kPageLoginModal).AsObject<host::Page>();
  if (!modal) return false;
  loginServer = LumikoService::GetEnv();
  account = text::ToLower(modal->GetText("account"));
  modal->SetValue("password", modal->GetValue("password"));
  if (!modal->IsChecked("rememberMe")) modal->SetValue("autoLogin", false);
  Refresh();
  return true;
}

void MainLogin::ShowLoginBackgroundPage() {
  if (const auto open = LoginBGPage.lock(); open && open->IsOpen()) return;
  Record frame{{"url", kBackgroundPage},
               {"name", "LoginBGPage"},
               {"isShowTitleBar", false},
               {"DestroyOnClose", true},
               {"style", host::kContainerStyle},
               {"allowDrag", false},
               {"zorder", kBackgroundZOrder},
               {"align", "_fi"},
               {"x", 0},
               {"y", 0},
               {"width", 0},
               {"height", 0},
               {"cancelShowAnimation", true}};
  if (const Result<> opened = host::RunAppCommand(host::kWindowFrameCommand, frame); !opened) {
    log::Warn(kTag, "the sign-in background did not open: {}", opened.Message());
    return;
  }
  LoginBGPage = frame["_page"].AsObject<host::Page>();
}

namespace {

void ShowAgreement(const char* url, const char* name, int zorder) {
  AdaptWindow::QuickWindow(ShowRecord::FullCanvas(url, zorder, name));
}

}  // namespace

void MainLogin::ShowUserAgreementModal() { ShowAgreement(kUserAgreement, "UserAgreement", 1001); }

void MainLogin::ShowPrivacyAgreementModal() {
  ShowAgreement(kPrivacyPolicy, "PrivacyPolicy", 1001);
}

void MainLogin::ShowMinorsProtectionModal() {
  ShowAgreement(kMinorsProtection, "MinorsProtection", 30);
}

void MainLogin::ShowLoadingPage() {
  const auto page = Utils::ShowWindow({.url = kLoadingPage,
                                       .name = "Loading",
                                       .width = 512,
                                       .height = 300,
                                       .allowDrag = false,
                                       .zOrder = -1,
                                       .ifOpen = host::IfOpen::Replace});
  if (page) Use<Store>().Set(keys::kPageLoading, Value(page));
}

void MainLogin::CloseLoadingPage() {
  if (const auto page = Use<Store>().Get(keys::kPageLoading).AsObject<host::Page>()) {
    page->CloseWindow();
  }
  Use<Store>().Remove(keys::kPageLoading);
}

}  // namespace tovimar::lumiko
