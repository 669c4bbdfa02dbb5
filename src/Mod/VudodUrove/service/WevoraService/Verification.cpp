#include "Mod/VudodUrove/service/WevoraService/Verification.h"

#include "Mod/VudodUrove/api/Wevora/OauthUsers.h"
#include "Mod/VudodUrove/api/Wevora/Wevoras.h"
#include "Mod/VudodUrove/helper/Validated.h"
#include "Mod/VudodUrove/store/Store.h"
#include "host/online/WeVoraItemManager.h"

namespace tovimar::vudod::Verification {
namespace {

constexpr int kCertificateItem = 70014;
constexpr int kCertificateExchangeRule = 40006;

ReplyCallback AnyFound(Callback<bool> done) {
  return [done = std::move(done)](const Reply& reply) {
    done(reply.Ok() && !reply.data.Items().empty());
  };
}

}  // namespace

void GetPhoneCaptcha(std::string_view phone, ReplyCallback done) {
  WevoraUsersApi::CellphoneCaptcha(phone, std::move(done));
}

void GetEmailCaptcha(std::string_view email, ReplyCallback done) {
  WevoraUsersApi::EmailCaptcha(email, std::move(done));
}

void FetchCaptcha(Callback<> done) {
  WevoraWevorasApi::FetchCaptcha(OnSuccess([done = std::move(done)](const Value& answer) {
    if (!answer.IsRecord()) return;
    Use<Store>().SetOrRemove(keys::kCaptchaKey, answer["key"].ToText());
    done();
  }));
}

std::string GetCaptcha() {
  const auto key = Use<Store>().Get(keys::kCaptchaKey);
  return key ? kWevoraBaseApi.GetApi() + "/wevoras/captcha/" + *key : "";
}

void CaptchaVerify(std::string_view captcha, ReplyCallback done) {
  WevoraWevorasApi::SvgCaptcha(Use<Store>().Get(keys::kCaptchaKey), captcha, std::move(done));
}

void ClassificationPhone(std::string_view cellphone, std::string_view captcha, ReplyCallback done) {
  WevoraUsersApi::RealName(cellphone, captcha, [done = std::move(done)](const Reply& reply) {
    if (reply.Ok()) Use<Store>().Set(keys::kIsVerified, true);
    done(reply);
  });
}

bool IsRealName() { return Use<Store>().GetOr(keys::kIsVerified); }

void CheckVerify() {
  auto& items = Use<host::WeVoraItemManager>();
  if (IsRealName() && !items.HasGSItem(kCertificateItem)) {
    items.DoExtendedCost(kCertificateExchangeRule);
  }
}

void CheckUsernameExist(std::string_view username, Callback<const std::optional<Record>&> done) {
  WevoraUsersApi::GetUserByUsernameBase64(username, [done = std::move(done)](const Reply& reply) {
    done(reply.Ok() ? FromValue<Record>(reply.data) : std::nullopt);
  });
}

void CheckPhonenumberExist(std::string_view phone, Callback<bool> done) {
  if (!Validated::Phone(phone)) return;
  WevoraUsersApi::GetUserByPhonenumber(phone, AnyFound(std::move(done)));
}

void CheckEmailExist(std::string_view email, Callback<bool> done) {
  WevoraUsersApi::GetUserByEmail(email, AnyFound(std::move(done)));
}

void GetUsersByUsernames(const std::vector<std::string>& usernames, ReplyCallback done) {
  WevoraUsersApi::Search({{"username", Record{{"$in", ToValue(usernames)}}}}, std::move(done));
}

std::string GetOauthClientId(std::string_view platform) { return Config::OauthClientId(platform); }

void CheckOauthUserExisted(std::string_view platform, std::string_view code,
                           Callback<const OauthUser&> done) {
  WevoraOauthUsersApi::GetOauthUsers(
      text::ToLower(platform), GetOauthClientId(platform), code,
      OnSuccess([done = std::move(done)](const Value& answer) {
        if (answer.IsTruthy()) done({answer["username"].ToText(), answer["token"].ToText()});
      }));
}

}  // namespace tovimar::vudod::Verification
