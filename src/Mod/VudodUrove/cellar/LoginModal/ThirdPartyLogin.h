#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Mod/VudodUrove/cellar/LoginModal/OauthReturn.h"
#include "Mod/VudodUrove/service/WevoraService/Verification.h"
#include "engine/core/Lifetime.h"
#include "host/ui/Page.h"

namespace tovimar::vudod {

/// Signing in with a QQ or WeChat account, on Windows and macOS: `Use<ThirdPartyLogin>()`.
class ThirdPartyLogin {
 public:
  static constexpr char kPageName[] = "ThirdPartyLogin";
  static constexpr char kBindPageName[] = "CreateOrBindThirdPartyAccount";

  enum class Method { Bind, Create };

  /// `thirdPartyType` is "QQ" or "WECHAT"; `callback` runs after a completed sign-in. False on
  /// another system, or while that provider's request is showing.
  bool Init(const std::string& thirdPartyType, Callback<> callback = {});
  /// A new authorisation address for the open window; "" without one, or for an unknown provider.
  std::string GetUrl();

  void ShowCreateOrBindThirdPartyAccountPage(Method method);
  void LoginAndBind(const std::string& name, const std::string& password,
                    const std::string& authToken);
  void RegisterAndBind(const std::string& name, const std::string& password,
                       const std::string& authToken);

 private:
  void AwaitWebServer();
  void AwaitBrowser();
  void OpenWindow();
  void OnWindowClosed();
  void ExchangeCode(host::Page& page);
  void OnOauthUser(const Verification::OauthUser& user);

  std::string thirdPartyType_;
  Callback<> callback_;
  std::uint16_t port_ = 0;
  /// From accepting a request until its window closes.
  bool beShowed_ = false;
  /// Runs for a moment after a window has closed; the next one waits meanwhile.
  Timer needToWait_;
  std::unique_ptr<OauthReturn> return_;
  /// The steps that lead to the window; a newer request ends them.
  Lifetime request_;
  Lifetime lifetime_;
};

}  // namespace tovimar::vudod
