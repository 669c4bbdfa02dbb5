#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/Lumiko/database/SessionsData.h"
#include "common/http/Reply.h"
#include "engine/core/Lifetime.h"
#include "engine/runtime/Timer.h"

namespace tovimar::lumiko {

/// Signing in to the education service and staying signed in: `Use<LumikoServiceSession>()`.
/// Every request takes one callback for all its outcomes, called with the service's answer and the
/// status. The signed-in user lives in the store and the host's UserRecord, the remembered
/// accounts in local data; this keeps only the play-time counter.
class LumikoServiceSession {
 public:
  using Callback = common::ReplyCallback;
  using Session = database::SessionsData::Session;

  struct IndulgeStage {
    /// One-second ticks since the last reset; 0 for the stage of the clock.
    std::int64_t ticks;
    std::string_view stage;
    /// What the play-time reminder shows, before translation.
    std::string_view notice;
  };
  static constexpr IndulgeStage kIndulgeStages[] = {
      {2'400, "40MINS", "您已连续使用了40分钟，建议您休息下眼睛，眺望远方会有助于放松。"},
      {7'200, "2HOURS",
       "您已连续使用了2个小时，建议站起来活动下身体，休息下眼睛，创作虽然有趣，也请不要忽略其他的工"
       "作学习。"},
      {14'400, "4HOURS",
       "您已连续使用了4个小时，真的有些久了，是时候离开电脑，与家人朋友享受下户外的清新空气。"},
      {0, "22:30", "夜已深，是时候洗漱休息，以饱满的精神迎接新的一天了。"},
  };
  static constexpr std::string_view kLateStage = "22:30";
  /// The reminder's text for a stage; "" for an unknown one.
  static std::string_view Notice(std::string_view stage);

  // The four sign-ins; each answers false, sending nothing, when an argument is missing. A
  // successful answer goes on to LoginResponse (for the token, to the store's SetUserinfo).

  bool Login(const std::optional<std::string>& account,
             const std::optional<std::string>& verifyCode,
             const std::optional<std::string>& mobileToken,
             const std::optional<std::string>& visitorId, Callback callback);
  bool LoginWithPwd(const std::optional<std::string>& account,
                    const std::optional<std::string>& password, Callback callback);
  bool QuickLogin(const std::optional<std::string>& visitorId, const std::string& appMarket,
                  Callback callback);
  bool LoginWithToken(const std::string& token, Callback callback);

  /// On 200 the answer's `data.mobile_token` goes with the code to Login.
  bool getMobileCode(const std::optional<std::string>& mobile, Callback callback);
  bool GetPhoneCaptcha(const std::optional<std::string>& phone, Callback callback);
  bool Profile(Callback callback, const std::string& token);
  /// 401 means signed out; 200 carries `data.wevora_project_id`.
  bool CourseEntryWorld(Callback callback);
  /// 200 carries `data.world`, the address of the world's archive.
  bool CourseWorldByWevoraId(std::int64_t projectId, Callback callback);

  /// Signs in with a 200 that carries the user's record in `data`: the store and the host's
  /// UserRecord are filled, `callback` runs and the play-time counter starts again. Anything
  /// else closes the newest wait box, shows the service's message and answers false, changing
  /// nothing.
  bool LoginResponse(const common::Reply& reply, const std::function<void()>& callback = {});
  /// Forgets the user and the remembered account. Harmless while signed out.
  void Logout();
  /// "user/token", else the host's.
  std::string GetCurrentUserToken() const;

  /// Remembers it as the selected account.
  bool SaveSigninInfo(const std::optional<Session>& info);
  /// The selected remembered account's session; the empty selection is the visitor's.
  std::optional<Session> LoadSigninInfo() const;
  /// The `usertoken="…"` of a "tovimar://" link on the command line, stored as the token.
  std::optional<std::string> GetUserTokenFromUrlProtocol();

  /// Keeps the token alive: one that ends within a day, or that the service no longer takes,
  /// signs in again with the remembered password. `callback` says whether a token is good. False
  /// at once while signed out, or when it signs in again without asking.
  bool CheckTokenExpire(std::function<void(bool)> callback = {});
  /// CheckTokenExpire now and every hour.
  void RenewToken();

  /// Ticks every second from now on, the first within the call, and tells `callback` each stage.
  void PreventIndulge(std::function<void(std::string_view stage)> callback);
  void ResetIndulge() { gameTime_ = 0; }
  std::int64_t GameTime() const { return gameTime_; }

 private:
  struct Indulgence;

  void ReEnter(const std::function<void(bool)>& callback);
  void Tick(const std::shared_ptr<Indulgence>& chain);

  std::int64_t gameTime_ = 0;
  std::vector<std::shared_ptr<Indulgence>> indulgences_;
  Timer renewal_;
  Lifetime lifetime_;
};

}  // namespace tovimar::lumiko
