#pragma once

#include <string_view>

#include "Mod/VudodUrove/cellar/Common/Account/Pages.h"
#include "Mod/VudodUrove/service/WevoraService/Session.h"

namespace tovimar::vudod::account {

/// The wait box of a sign-in by account and password.
MessageId ShowPasswordSignInWait(int zOrder = MessageOptions().zOrder);
/// The second half of every sign-in: makes one of the platform's answer, closes the wait box and
/// calls one of the two.
ReplyCallback FinishSignIn(MessageId waitBox, SigninChoices choices, ReplyCallback failed,
                           Callback<> signedIn);
/// The notice of a dialog whose sign-in was refused.
void ShowSignInFailure(const Reply& reply);
/// Takes `token` out of the store if the platform no longer knows it. While it is there, the
/// sign-in dialog would not open.
void DropRefusedToken(std::string_view token, const Reply& reply);

/// The remembered accounts as rows of `text`, `value` and `selected`. `shown` is the selected one,
/// and comes first if it is not remembered.
List GetHistoryUsers(std::string_view shown = {});
/// Serves "AccountField.html": the field `account` with its list of remembered accounts.
void OfferAccounts(host::Page& page, Callback<const std::string&> select,
                   Callback<const std::string&> remove);

}  // namespace tovimar::vudod::account
