#pragma once

/// Sets a new password for whoever can receive a code at the account's phone or e-mail address.
namespace tovimar::vudod::ForgetPassword {

inline constexpr char kPageName[] = "ForgetPassword";

void ShowPage();
/// False when the page is not open or one of its fields is refused.
bool Reset();

}  // namespace tovimar::vudod::ForgetPassword
