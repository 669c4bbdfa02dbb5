/*
 * Offers the picture captcha and the platform's clock, all marked as requests without a token, so
 * they work before sign-in.
 */
#include "Mod/VudodUrove/api/Wevora/Wevoras.h"

namespace tovimar::vudod::WevoraWevorasApi {

void FetchCaptcha(ReplyCallback done) {
  kWevoraBaseApi.Get({.path = "/wevoras/svg_captcha?png=true", .notTokenRequest = true},
                     std::move(done));
}

void SvgCaptcha(const std::optional<std::string>& key, std::string_view captcha,
                ReplyCallback done) {
  // `key` tells which picture the typed text belongs to; it comes from the reply to
  // `FetchCaptcha`.
  kWevoraBaseApi.Post({.path = "/wevoras/svg_captcha",
                       .params = {{"key", key}, {"captcha", captcha}},
                       .notTokenRequest = true},
                      std::move(done));
}

void CurrentTime(ReplyCallback done) {
  kWevoraBaseApi.Get({.path = "/wevoras/currentTime", .notTokenRequest = true}, std::move(done));
}

}  // namespace tovimar::vudod::WevoraWevorasApi
