#pragma once

#include <string>

#include "Mod/VudodUrove/service/WevoraService/Registration.h"

/// What the buttons of the start screens ask of the platform. Registration by account or by phone
/// is in Common/Account/SignUp.h.
namespace tovimar::vudod::MainLoginActions {

inline constexpr char kLoginPageName[] = "Mod.VudodUrove.cellar.MainLogin.Login";
inline constexpr char kLoginNewPageName[] = "Mod.VudodUrove.cellar.MainLogin.LoginNew";
inline constexpr char kLoginAtSchoolPageName[] = "Mod.VudodUrove.cellar.MainLogin.LoginAtSchool";

struct Outcome {
  /// Where on the screen an error belongs.
  enum class Field { Account, Password, Captcha, Response };

  bool succeeded = false;
  Field field = Field::Response;
  std::string text;
  /// Of a failed request; 0 when no answer came.
  int status = 0;
};

using Done = Callback<const Outcome&>;

// The desktop screens. These read the page and fill its error fields, and give false, without an
// answer, when it is not open or its input is invalid.
bool LoginAction(Done callback = {});
bool LoginActionNew(Done callback = {});
bool LoginAtSchoolAction(Done callback = {});

// These turn automatic sign-in on.
void LoginWithToken(const std::string& token, Done callback);
void AndroidLoginAction(const std::string& name, const std::string& password, Done callback);
void AndroidLoginWithPhoneNumber(const std::string& phoneNumber, const std::string& captcha,
                                 Done callback);

inline constexpr auto AndroidRegisterWithPhoneNumber = Registration::RegisterWithPhoneAndLogin;

}  // namespace tovimar::vudod::MainLoginActions
