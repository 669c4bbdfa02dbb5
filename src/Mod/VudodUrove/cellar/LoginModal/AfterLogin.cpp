/*
 * Carries the action that waits for a sign-in through the store as a script function, so that C++
 * and scripts can each supply or run it. Keep wraps it, translating result words back into
 * SignInResult; RunPending unwraps it, clears the key and calls it. There is one key, so a newly
 * kept action replaces the one before.
 */
#include "Mod/VudodUrove/cellar/LoginModal/AfterLogin.h"

#include <array>

#include "Mod/VudodUrove/store/Store.h"

namespace tovimar::vudod {
namespace {

constexpr StoreKey<Value> kAfterLogined{"user/AfterLogined"};

/// In the order of SignInResult.
std::array<Value, 5> ResultWords() { return {true, false, "THIRD", "REGISTER", "FORGET"}; }

SignInResult ReadResult(const Value& word) {
  const auto words = ResultWords();
  const auto found = std::ranges::find(words, word);
  // An unknown word counts as leaving the dialog, so nothing runs as if the user had signed in.
  if (found == words.end()) return SignInResult::Left;
  // The position is the enum value: "REGISTER" is found at 3, which is Register. Both orders must
  // change together.
  return static_cast<SignInResult>(found - words.begin());
}

}  // namespace

AfterLogin AfterLogin::WhenSignedIn(Callback<> action) {
  return [action = std::move(action)](SignInResult result) {
    if (result == SignInResult::SignedIn) action();
    // For Third the action is handed back rather than run, because the user is not signed in yet.
    return result == SignInResult::Third ? action : Callback<>();
  };
}

AfterLogin AfterLogin::FromValue(const Value& function) {
  if (!function.IsFunction()) return {};
  return [function](SignInResult result) -> Callback<> {
    const Value next = function.Call({ResultWords().at(static_cast<std::size_t>(result))});
    if (!next.IsFunction()) return {};
    return [next] { next.Call(); };
  };
}

void AfterLogin::Keep() const {
  // Keeping an empty one clears the key, so an older action cannot run in its place.
  if (!function_) return Use<Store>().Remove(kAfterLogined);
  Use<Store>().Set(kAfterLogined, MakeFunction([function = function_](Args args) {
                     const Callback<> next = function(ReadResult(args[0]));
                     return next ? MakeFunction([next] { next(); }) : Value();
                   }));
}

Callback<> AfterLogin::RunPending(SignInResult result) {
  // Removed first, because it may store a new one.
  const AfterLogin pending = FromValue(Use<Store>().GetOr(kAfterLogined));
  Use<Store>().Remove(kAfterLogined);
  return pending(result);
}

}  // namespace tovimar::vudod
