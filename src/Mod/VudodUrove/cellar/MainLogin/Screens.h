#pragma once

#include <string_view>

#include "Mod/VudodUrove/cellar/MainLogin/MainLoginActions.h"
#include "host/ui/Page.h"

/// What the files of MainLogin's variants share.
namespace tovimar::vudod::screens {

inline constexpr char kRegister[] = "Mod.VudodUrove.cellar.MainLogin.Register";
inline constexpr char kParent[] = "Mod.VudodUrove.cellar.MainLogin.Parent";
inline constexpr char kExtra[] = "Mod.VudodUrove.cellar.MainLogin.Extra";

/// A full-screen window of "MainLogin/Theme/", with the handlers `offline` and `forget`.
host::Page& Open(std::string_view file, std::string_view name);

/// Serves "SignInForm.html" and fills in the remembered account.
void OfferSignIn(host::Page& page, bool (*action)(MainLoginActions::Done), Callback<> signedIn);

}  // namespace tovimar::vudod::screens
