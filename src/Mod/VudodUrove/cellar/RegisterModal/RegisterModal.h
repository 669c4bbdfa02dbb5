#pragma once

#include <string_view>

#include "engine/core/Callback.h"

/// The registration dialog of a running application, the terms, and binding a phone number or an
/// e-mail address to the signed-in account. The callbacks here run only on success.
namespace tovimar::vudod::RegisterModal {

inline constexpr char kPageName[] = "Mod.VudodUrove.RegisterModal";
inline constexpr char kBindingPageName[] = "Mod.VudodUrove.RegisterModal.Binding";

/// In place of the sign-in dialog. `callback` runs once an account has been created.
void ShowPage(Callback<> callback = {});
void ShowUserAgreementPage();
void ShowUserPrivacyPage();
void ShowBindingPage();
/// Opens the certification notice. With `forceCallback`, `callback` runs however that ends.
void ShowClassificationPage(Callback<> callback = {}, bool forceCallback = false);

/// The real-name certification by a phone's code.
void Classification(std::string_view phonenumber, std::string_view captcha, Callback<> callback);
void ClassificationAndBind(std::string_view phonenumber, std::string_view captcha,
                           Callback<> callback);

enum class BindMethod { Phone, Email };
/// False, with a notice, when the number or address is malformed or the code is missing.
bool Bind(BindMethod method, std::string_view contact, std::string_view captcha,
          Callback<> callback = {});

}  // namespace tovimar::vudod::RegisterModal
