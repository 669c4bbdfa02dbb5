#pragma once

#include <string>

#include "Mod/VudodUrove/service/WevoraService/Registration.h"
#include "host/ui/Page.h"

/// Registration, as the dialog and the start screens both offer it.
namespace tovimar::vudod::account {

// False, with nothing shown or sent, when a field breaks its rule. `created` runs once the account
// exists, even if signing in to it failed.
bool RegisterWithAccount(const std::string& name, const std::string& password, Callback<> created);
bool RegisterWithPhone(const Registration::PhoneForm& form, Callback<> created);

/// Shows what went wrong, if anything did.
void ReportRegistration(const Registration::Outcome& outcome);

/// Checks the fields `account` and `password` of a new account, and explains in `account_error`
/// and `password_error`.
bool CheckNewAccount(host::Page& page);
/// The same for `phonenumber` and `phonecaptcha`.
bool CheckPhoneAndCode(host::Page& page);
/// From now on an explanation of these fields goes as soon as the field is put right.
void FollowCorrections(host::Page& page);

/// Serves the registration forms, whose value `m_mode` is "account" or "phone".
void OfferRegistration(host::Page& page, Callback<> created);
/// Serves "Terms.html".
void OfferTerms(host::Page& page);

}  // namespace tovimar::vudod::account
