#pragma once

#include "Mod/VudodUrove/api/BaseApi.h"

/// The platform's own utilities, which need no token.
namespace tovimar::vudod::WevoraWevorasApi {

/// Answers with the `key` of a new picture captcha.
void FetchCaptcha(ReplyCallback done = {});
void SvgCaptcha(const std::optional<std::string>& key, std::string_view captcha,
                ReplyCallback done = {});
/// Answers with a `timestamp` in milliseconds.
void CurrentTime(ReplyCallback done = {});

}  // namespace tovimar::vudod::WevoraWevorasApi
