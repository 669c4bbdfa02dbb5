#pragma once

#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Callback.h"
#include "engine/core/Value.h"

namespace tovimar::vudod {

/// How the sign-in dialog ended.
enum class SignInResult {
  SignedIn,
  Left,
  // The user moved on to QQ or WeChat, to registration or to the password reset.
  Third,
  Register,
  Forget,
};

/// What waits for a sign-in. It takes a SignInResult; given `Third`, it may return a `Callback<>`
/// to be run once QQ or WeChat has signed the user in. An empty one does nothing.
class AfterLogin {
 public:
  AfterLogin() = default;
  template <std::invocable<SignInResult> F>
  requires(!std::same_as<F, AfterLogin>) AfterLogin(F function)
      : function_([function = std::move(function)](SignInResult result) mutable {
          if constexpr (std::is_void_v<std::invoke_result_t<F&, SignInResult>>) {
            function(result);
            return Callback<>();
          } else {
            return Callback<>(function(result));
          }
        }) {}

  /// Runs `action` once the user is signed in, by password or through QQ or WeChat.
  static AfterLogin WhenSignedIn(Callback<> action);
  /// Adapts a function of the host or a script, which takes true, false, "THIRD", "REGISTER" or
  /// "FORGET". Empty for anything but a function.
  static AfterLogin FromValue(const Value& function);

  Callback<> operator()(SignInResult result) const {
    return function_ ? function_(result) : Callback<>();
  }
  explicit operator bool() const { return static_cast<bool>(function_); }

  /// Makes this the one that waits, under the store key "user/AfterLogined".
  void Keep() const;
  /// Takes out the one that waits and runs it.
  static Callback<> RunPending(SignInResult result);

 private:
  std::function<Callback<>(SignInResult)> function_;
};

}  // namespace tovimar::vudod
