/*
 * Posts the code from an outside sign-in to the platform, with the provider's name in the path.
 */
#include "Mod/VudodUrove/api/Wevora/OauthUsers.h"

namespace tovimar::vudod::WevoraOauthUsersApi {

void GetOauthUsers(std::string_view platform, std::string_view clientId, std::string_view code,
                   ReplyCallback done) {
  // The platform's path uses another name for one provider: "wechat" becomes
  // "/oauth_users/weixin", while "qq" stays as it is.
  kWevoraBaseApi.Post(
      {.path = fmt::format("/oauth_users/{}", platform == "wechat" ? "weixin" : platform),
       .params = {{"state", "login"},
                  {"code", code},
                  {"clientId", clientId},
                  {"redirectUri", Config::GetValue(Config::kWevoraList, Config::Env::Online)}}},
      std::move(done));
}

}  // namespace tovimar::vudod::WevoraOauthUsersApi
