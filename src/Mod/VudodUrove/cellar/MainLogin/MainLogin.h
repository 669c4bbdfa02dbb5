#pragma once

#include <optional>
#include <string>

#include "Mod/VudodUrove/store/UserRecords.h"
#include "common/msgbox/MessageBoxStack.h"
#include "engine/core/Callback.h"
#include "engine/runtime/State.h"
#include "engine/runtime/Timer.h"

namespace tovimar::vudod {

/// The screens that the application starts with, and the hand-over from them to the host:
/// `Use<MainLogin>()`. What their buttons ask of the platform is in MainLoginActions.h.
class MainLogin {
 public:
  /// The background of every variant.
  static constexpr char kPageName[] = "MainLogin";

  /// Has the host go back to these screens, in the edition that the option `mc` marks.
  void Init();
  /// Opens the variant for a phone, for a school (the setting `localVersion=SCHOOL`) or else the
  /// standard one.
  void Show();

  // The variants: the background, then the screen with a remembered password, the choice of place,
  // the standard screen or the phone's.
  void Show1();
  void Show2();
  void Show3();
  void ShowAndroid();

  void ShowLogin();
  void ShowLogin1();
  void ShowLoginNew();
  /// `mode` is School or Local.
  void ShowLoginAtSchool(Place mode);
  void ShowRegister();
  /// Its way back leads to the sign-in screen of that place.
  void ShowRegisterNew(Place mode);
  void ShowParent();
  void ShowExtra();
  void ShowAndroidLogin();
  void ShowAndroidRegister();
  /// The second step of a phone's registration.
  void ShowAndroidSetUser(const std::string& phoneNumber, const std::string& captcha);
  /// Without a callback the choice opens the sign-in screen of that place.
  void SelectMode(Callback<Place> callback = {});
  /// Asks whether the user is at home or at school; the page closes itself on the answer.
  void ShowWhere(Callback<Place> callback);

  void Refresh(Duration delay = 10ms);
  /// Closes the background and the standard variant's screens. The others close themselves.
  void Close();
  /// Sets the login mode, then enters the world of the command line or shows the main page.
  void Next(bool isOffline = false);
  void EnterUserConsole(bool isOffline = false) { Next(isOffline); }
  void Exit();
  /// However the world was reached, no screen stays in front of it.
  void OnWorldLoad();

 private:
  void ShowAtLocalPlace();
  void ShowSignInAt(Place place);
  void CloseAll();

  std::optional<common::MessageId> loadingBox_;
  /// The next screen, or the hand-over.
  Timer pending_;
};

}  // namespace tovimar::vudod
