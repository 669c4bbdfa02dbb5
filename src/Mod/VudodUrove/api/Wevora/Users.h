#pragma once

#include "Mod/VudodUrove/api/BaseApi.h"
#include "Mod/VudodUrove/store/Ids.h"

/// Accounts, sign-in, codes and the user's school.
namespace tovimar::vudod::WevoraUsersApi {

/// Answers with the user record and its `token`.
void Login(Record credentials, ReplyCallback done = {});
void Logout(ReplyCallback done = {});
/// The owner of `token`, whoever is signed in. Refuses an empty token.
void Profile(std::string_view token, ReplyCallback done = {});
void RefreshToken(ReplyCallback done = {});
/// A `token` with which a page of the web site opens signed in.
void WebToken(ReplyCallback done = {});

/// The answer's `id` marks success.
void Register(Record account, ReplyCallback done = {});
/// `key` is the account's e-mail address or phone number. Answers "OK".
void ResetPassword(std::string_view key, std::string_view password, std::string_view captcha,
                   ReplyCallback done = {});
void FetchCaptcha(ReplyCallback done = {});
/// These have the platform text or mail a code.
void CellphoneCaptcha(std::string_view phone, ReplyCallback done = {});
void EmailCaptcha(std::string_view email, ReplyCallback done = {});
/// Checks a code without binding anything.
void CellphoneCaptchaVerify(std::string_view cellphone, std::string_view captcha,
                            ReplyCallback done = {});
/// Verifies the user's legal name by a phone's code.
void RealName(std::string_view cellphone, std::string_view captcha, ReplyCallback done = {});
void BindPhone(std::string_view cellphone, std::string_view captcha, ReplyCallback done = {});
void ClassificationAndBindPhone(std::string_view cellphone, std::string_view captcha,
                                ReplyCallback done = {});
void BindEmail(std::string_view email, std::string_view captcha, ReplyCallback done = {});
void TextingToInviteRealname(std::string_view cellphone, std::string_view name,
                             ReplyCallback done = {});

/// Answers with a list.
void GetUserByPhonenumber(std::string_view phone, ReplyCallback done = {});
/// Answers with a list. Refuses an empty address.
void GetUserByEmail(std::string_view email, ReplyCallback done = {});
/// Answers with the user when the name is taken. Refuses an empty name.
void GetUserByUsernameBase64(std::string_view username, ReplyCallback done = {});
void Search(Record query, ReplyCallback done = {});

/// The answer has a `regionId` when the user has joined a school.
void School(ReplyCallback done = {});
void ChangeSchool(Id schoolId, ReplyCallback done = {});
void SchoolRegister(std::string_view type, Id regionId, std::string_view name,
                    ReplyCallback done = {});

}  // namespace tovimar::vudod::WevoraUsersApi
