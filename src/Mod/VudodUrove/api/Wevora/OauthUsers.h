#pragma once

#include "Mod/VudodUrove/api/BaseApi.h"

/// Sign-in with an outside account.
namespace tovimar::vudod::WevoraOauthUsersApi {

/// `platform` is "qq" or "wechat". For a bound account the answer has `username` and that user's
/// `token`; otherwise its `token` is the one with which to bind.
void GetOauthUsers(std::string_view platform, std::string_view clientId, std::string_view code,
                   ReplyCallback done = {});

}  // namespace tovimar::vudod::WevoraOauthUsersApi
