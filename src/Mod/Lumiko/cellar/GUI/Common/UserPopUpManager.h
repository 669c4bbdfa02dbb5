#pragma once

#include <functional>
#include <string>

#include "engine/core/Lifetime.h"

namespace tovimar::lumiko {

/// The confirmation dialogs that other pages show before they act: `Use<UserPopUpManager>()`.
/// Each is one alert of `AlertWindow`; the manager asks nothing by itself. Only the age question
/// leaves a record behind, the local-data flag "isMinorsProtection", written on agreement only.
class UserPopUpManager {
 public:
  using Callback = std::function<void()>;

  static constexpr char kMinorsProtectionKey[] = "isMinorsProtection";

  /// Publishes the operations under "Mod.Lumiko.GUI.Common.UserPopUpManager.*" the first time;
  /// later calls do nothing. Shows nothing.
  void StaticInit();

  void PopUpPasswordTip();
  /// Without a callback, Cancel goes back to the password page.
  void PopUpPasswordCancelTip(Callback callback = {});
  void PopUpRegisterCancelTip(Callback callback);
  /// The age question, then the guardian's consent, then a last chance; `callback` follows any
  /// agreement, and refusing the last ends the program.
  void PopUpMinorsProtectionFirst(Callback callback);
  void PopUpMinorsProtectionSecond(Callback callback);
  void PopUpMinorsProtectionThird(Callback callback);
  /// Asks, then unregisters the account at the service and ends the program.
  void PopUpUnRegister();
  void PopUpCreateGuild(const std::string& name, Callback callback);
  void PopUpChatServer(const std::string& name, Callback callback);
  void PopUpChatAddBlack(const std::string& name, Callback callback);
  void PopUpRenameFirst(const std::string& name, Callback callback);
  void PopUpRenameOther(const std::string& name, Callback callback);

  /// The upgrade page itself, without a dialog of its own.
  static void PopUpRegisterTip();
  static bool ShouldPopUpRegisterTip();
  /// A signed-in user who is no visitor and whose stored record has no password yet.
  static bool ShouldPopUpPasswordTip();
  /// Closes the app on a phone; elsewhere signs out of the platform and exits.
  static void ExitGame();

 private:
  void Unregister();
  void LeaveAndUnregister();
  /// `leftWorld`: the user was in a world, which an account that stays enters again.
  void SendUnregister(bool leftWorld);

  bool published_ = false;
  Lifetime lifetime_;
};

}  // namespace tovimar::lumiko
