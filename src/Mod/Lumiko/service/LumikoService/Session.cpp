/*
 * Signs the user in and out, keeps the token valid and counts play time. The sign-in requests only
 * bring the reply back; its receiver hands it to LoginResponse, which fills the store, as ReEnter
 * does here for the remembered account. CheckTokenExpire chooses between asking the service and
 * ReEnter, and RenewToken repeats that check. Signing in and out both reset the counter that the
 * reminder ticks advance. Callbacks that capture `this` and run later are bound to `lifetime_`.
 */
#include "Mod/Lumiko/service/LumikoService/Session.h"

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/api/Lumiko/Users.h"
#include "Mod/Lumiko/api/Lumiko/Worlds.h"
#include "Mod/Lumiko/cellar/Common/MsgBox/MsgBox.h"
#include "Mod/Lumiko/chat/newchat/NewLumikoChatChannel.h"
#include "Mod/Lumiko/service/LumikoService.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "engine/data/Jwt.h"
#include "engine/data/Pattern.h"
#include "engine/runtime/Time.h"
#include "host/core/GameLogic.h"
#include "host/core/Translation.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko {
namespace {

namespace SessionsData = database::SessionsData;

constexpr std::chrono::milliseconds kTick{1'000};
// As long as the clock shows one minute, so the tick after a 22:30 notice finds a later time and
// does not tell it again.
constexpr std::chrono::milliseconds kAfterLateStage{60'000};
// One day in seconds, 24 * 3,600, the unit of UnixTime and of the token's `exp`.
constexpr std::int64_t kRenewWithin = 86'400;

/// In the place of the request's own notice, when it showed one: one failure, one notice.
void ShowFailure(std::string text) {
  Use<MsgBox>().Close();
  api::ToastFailure(std::move(text), host::kNoticeRed);
}

bool IsRefusal(int status) { return status == 400 || status == 422 || status == 500; }

}  // namespace

// One reminder chain for each PreventIndulge call. `indulgences_` owns it, and the pending tick
// refers to it weakly.
struct LumikoServiceSession::Indulgence {
  std::function<void(std::string_view)> callback;
  Timer next;
};

bool LumikoServiceSession::Login(const std::optional<std::string>& account,
                                 const std::optional<std::string>& verifyCode,
                                 const std::optional<std::string>& mobileToken,
                                 const std::optional<std::string>& visitorId, Callback callback) {
  // The API takes one callback for success and one for failure. The same one goes in both places,
  // here and in the requests below, so the receiver has to look at the status itself.
  return LumikoUsersApi::Login(account, verifyCode, mobileToken, visitorId, callback, callback);
}

bool LumikoServiceSession::LoginWithPwd(const std::optional<std::string>& account,
                                        const std::optional<std::string>& password,
                                        Callback callback) {
  return LumikoUsersApi::LoginWithPwd(account, password, callback, callback);
}

bool LumikoServiceSession::QuickLogin(const std::optional<std::string>& visitorId,
                                      const std::string& appMarket, Callback callback) {
  return LumikoUsersApi::QuickLogin(visitorId, appMarket, callback, callback);
}

bool LumikoServiceSession::LoginWithToken(const std::string& token, Callback callback) {
  return LumikoUsersApi::LoginWithToken(token, callback, callback);
}

bool LumikoServiceSession::getMobileCode(const std::optional<std::string>& mobile,
                                         Callback callback) {
  return LumikoUsersApi::GetMobileCode(mobile, callback, callback);
}

bool LumikoServiceSession::GetPhoneCaptcha(const std::optional<std::string>& phone,
                                           Callback callback) {
  return LumikoUsersApi::CellphoneCaptcha(phone, callback, callback);
}

bool LumikoServiceSession::Profile(Callback callback, const std::string& token) {
  return LumikoUsersApi::Profile(token, callback, callback);
}

bool LumikoServiceSession::CourseEntryWorld(Callback callback) {
  return LumikoWorldsApi::GetCourseEntryWorld(callback, callback);
}

bool LumikoServiceSession::CourseWorldByWevoraId(std::int64_t projectId, Callback callback) {
  return LumikoWorldsApi::GetByWevoraProjectId(projectId, callback, callback);
}

bool LumikoServiceSession::LoginResponse(const common::Reply& reply,
                                         const std::function<void()>& callback) {
  const Value& answer = reply.data;
  const auto refused = [&answer] {
    ShowFailure(answer["message"].ToText().value_or(L("用户名或者密码错误")));
    return false;
  };
  // Checked before the shape of the answer, so a 500 without a record shows the service's refusal
  // text, or the default one, and not the connection notice below.
  if (IsRefusal(reply.status)) return refused();
  if (!answer.IsRecord()) {
    ShowFailure(L("服务器连接失败"));
    return false;
  }
  // Only a 200 with the user's record signs in: 401, 403 or 404 with a message must not.
  const Value& user = answer["data"];
  if (reply.status != 200 || !user.IsRecord()) return refused();

  const std::optional<std::string> token = user["token"].ToText();
  Store& store = Use<Store>();
  // The level stands beside `data`, not in it. A `tLevel` of 2 stores "teacher" and 2; 0, a
  // negative or a missing one stores "plain".
  if (const auto level = answer["tLevel"].ToInteger(); level && *level > 0) {
    store.Set(keys::kUserType, "teacher");
    store.Set(keys::kUserTLevel, *level);
  } else {
    store.Set(keys::kUserType, "plain");
  }
  store.SetUserinfo(token, user);
  // Runs after the store is filled, so the callback can already read the new user; ReEnter takes
  // the new token this way.
  if (callback) callback();
  ResetIndulge();
  return true;
}

void LumikoServiceSession::Logout() {
  if (!LumikoService::IsSignedIn()) return;
  // Account and number name the remembered session to remove. Both are read from the store, so
  // this has to come before Store::Logout.
  const std::string number = LumikoService::GetAccountBrindle();
  SessionsData::RemoveSession(LumikoService::GetAccount(),
                              number.empty() ? std::nullopt : std::optional(number));
  Use<Store>().Logout();
  Use<NewLumikoChatChannel>().Disconnect();
  ResetIndulge();
}

std::string LumikoServiceSession::GetCurrentUserToken() const {
  if (const auto token = Use<Store>().Get(keys::kUserToken).ToText()) return *token;
  return Store::LumikoToken();
}

bool LumikoServiceSession::SaveSigninInfo(const std::optional<Session>& info) {
  return info && SessionsData::SaveSession(*info);
}

std::optional<LumikoServiceSession::Session> LumikoServiceSession::LoadSigninInfo() const {
  const common::RememberedAccounts accounts = SessionsData::GetSessions();
  // `accounts` is local and `entry` points into it, so the session is copied out before the
  // return.
  const common::AccountEntry* entry = accounts.Find(accounts.selectedUser);
  return entry ? std::optional(entry->session) : std::nullopt;
}

std::optional<std::string> LumikoServiceSession::GetUserTokenFromUrlProtocol() {
  // Unlike the platform client's, the token stands in double quotes.
  static const Pattern kUserToken("usertoken=\"(%S+)\"");
  const std::string link = vudod::WevoraService::GetUrlProtocol();
  const auto match = kUserToken.Find(link);
  // A link without the token ends here and leaves the stored one alone.
  if (!match) return std::nullopt;
  std::string token(match->captures[0]);
  Use<Store>().SetToken(token);
  return token;
}

bool LumikoServiceSession::CheckTokenExpire(std::function<void(bool)> callback) {
  if (!LumikoService::IsSignedIn()) return false;
  const std::string token = LumikoService::GetToken();
  const auto claims = jwt::Decode(token);
  // A token that cannot be decoded, or has no `exp`, counts as ended at 0 and is renewed at once.
  const std::int64_t exp = claims ? (*claims)["exp"].ToInteger().value_or(0) : 0;
  // At time 1,000,000 the limit is 1,086,400: a token ending exactly then signs in again, one
  // ending a second later is put to the service.
  if (exp <= UnixTime() + kRenewWithin) {
    ReEnter(callback);
    return false;
  }
  // Here true means only that the question was sent; whether the token is good comes through
  // `callback`. Each status but 200 leads to ReEnter.
  return Profile(lifetime_.Bind([this, callback](const common::Reply& reply) {
    if (reply.status != 200) return ReEnter(callback);
    if (callback) callback(true);
  }),
                 token);
}

// Signs out first and then in again with the remembered password. Without one, or when the service
// refuses, `callback` hears false and the user stays signed out.
void LumikoServiceSession::ReEnter(const std::function<void(bool)>& callback) {
  const auto answer = [callback](bool good) {
    if (callback) callback(good);
  };
  // Logout forgets the remembered account, so it is read first.
  const std::optional<Session> remembered = LoadSigninInfo();
  Logout();
  if (!remembered || !remembered->account || !remembered->password) return answer(false);
  LoginWithPwd(*remembered->account, *remembered->password,
               lifetime_.Bind([this, answer, remembered](const common::Reply& reply) {
                 // A refusal ends before LoginResponse, so that method's failure notice is not
                 // shown for this sign-in.
                 if (reply.status != 200) return answer(false);
                 // Logout forgot the account; it is remembered again with the new token.
                 const auto signedIn = [&] {
                   Session again = *remembered;
                   again.token = LumikoService::GetToken();
                   SaveSigninInfo(again);
                   answer(true);
                 };
                 // LoginResponse runs `signedIn` before it returns true and skips it when it
                 // returns false. So `answer` is called once on either path, and the references
                 // `signedIn` captures are still valid.
                 if (!LoginResponse(reply, signedIn)) answer(false);
               }));
}

void LumikoServiceSession::RenewToken() {
  CheckTokenExpire();
  renewal_ = Timer::Every(1h, lifetime_.Bind([this] { CheckTokenExpire(); }));
}

std::string_view LumikoServiceSession::Notice(std::string_view stage) {
  // Stages are compared by their exact text, and the views returned point at constants, so they
  // stay valid.
  for (const IndulgeStage& known : kIndulgeStages) {
    if (known.stage == stage) return known.notice;
  }
  return {};
}

void LumikoServiceSession::PreventIndulge(std::function<void(std::string_view stage)> callback) {
  auto chain = std::make_shared<Indulgence>(Indulgence{std::move(callback), {}});
  // Stored before the first tick, because Tick hands only weak pointers to what runs later; this
  // list keeps the chain alive.
  indulgences_.push_back(chain);
  Tick(chain);
}

void LumikoServiceSession::Tick(const std::shared_ptr<Indulgence>& chain) {
  // Counts before comparing: the tick within PreventIndulge makes a fresh counter 1, so 2,400 is
  // reached 2,399 ticks later.
  ++gameTime_;
  // The timer lies inside the chain, so a shared pointer in its callback would make the chain own
  // itself and never be freed.
  const std::weak_ptr<Indulgence> weak = chain;
  const auto tell = [weak](std::string_view stage) {
    if (const auto alive = weak.lock(); alive && alive->callback) alive->callback(stage);
  };
  for (const IndulgeStage& stage : kIndulgeStages) {
    // Equality tells a stage once per run of the counter, and again after a reset. The test for
    // more than 0 leaves out the clock's stage, which has no tick count.
    if (stage.ticks > 0 && gameTime_ == stage.ticks) tell(stage.stage);
  }
  std::chrono::milliseconds wait = kTick;
  // Compared by local hours and minutes, whatever the counter says, so a tick at any second of
  // 22:30 matches.
  if (FormatTime("%H:%M", ToLocalTime(UnixTime())) == kLateStage) {
    tell(kLateStage);
    wait = kAfterLateStage;
  }
  // Each tick arms just the next one, and only while the chain still exists after its callback has
  // run.
  if (const auto alive = weak.lock()) {
    alive->next = Timer::After(wait, lifetime_.Bind([this, weak] {
      if (const auto again = weak.lock()) Tick(again);
    }));
  }
}

}  // namespace tovimar::lumiko
