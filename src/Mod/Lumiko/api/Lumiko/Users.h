#pragma once

#include <optional>
#include <string>

#include "Mod/Lumiko/api/Lumiko/BaseApi.h"

/// The education service's user requests. Each answers false at once, sending nothing, when its
/// guard fails; otherwise `success` gets a 200 and `error` any other final status, both with the
/// service's `{code, message, data}`. Sign-ins send `os_platform`, the platform's name.
namespace tovimar::lumiko::LumikoUsersApi {

using LumikoBaseApi::ReplyCallback;

/// By SMS code; `mobileToken` is what the code request answered. Adds `app_market` when the
/// client was started with one.
bool Login(const std::optional<std::string>& mobile, const std::optional<std::string>& verifyCode,
           const std::optional<std::string>& mobileToken,
           const std::optional<std::string>& visitorId, ReplyCallback success, ReplyCallback error);
bool LoginWithPwd(const std::optional<std::string>& mobile,
                  const std::optional<std::string>& password, ReplyCallback success,
                  ReplyCallback error);
bool QuickLogin(const std::optional<std::string>& visitorId, const std::string& appMarket,
                ReplyCallback success, ReplyCallback error);
/// `callback` gets every outcome.
bool UpdatePassword(const std::string& token, Record params, ReplyCallback callback);
bool Profile(const std::string& token, ReplyCallback success, ReplyCallback error);
/// With `token`, whoever else the store holds.
bool LoginWithToken(const std::string& token, ReplyCallback success, ReplyCallback error);
/// Never with the user's token; `is_bind` 1 for a visitor who adds a phone number.
bool GetMobileCode(const std::optional<std::string>& mobile, ReplyCallback success,
                   ReplyCallback error);
bool GetCourseEntryWorld(ReplyCallback success, ReplyCallback error);

// Older account requests, which no page of this client makes.

bool Register(Record params, ReplyCallback success, ReplyCallback error,
              std::vector<int> noTryStatus = {});
bool RealName(Record params, ReplyCallback success, ReplyCallback error,
              std::vector<int> noTryStatus = {});
bool FetchCaptcha(ReplyCallback success, ReplyCallback error);
bool CellphoneCaptcha(const std::optional<std::string>& phone, ReplyCallback success,
                      ReplyCallback error);
bool BindPhone(Record params, ReplyCallback success, ReplyCallback error);
bool EmailCaptcha(const std::string& email, ReplyCallback success, ReplyCallback error);
bool BindEmail(Record params, ReplyCallback success, ReplyCallback error);
bool ResetPassword(Record params, ReplyCallback success, ReplyCallback error,
                   std::vector<int> noTryStatus = {});

}  // namespace tovimar::lumiko::LumikoUsersApi
