#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "Mod/DivivurOravEroruvAra/Core/Server/Config.h"
#include "engine/data/PlayToken.h"
#include "engine/runtime/Runtime.h"

namespace tovimar::ruz {

/// The keys that this server trusts and the play tokens that it has admitted, one for all its
/// states: `Runtime::Current().Shared<PlayTokens>()`. The main state loads the keys at start,
/// before the worker states begin, and they are only read after that; the tokens admitted are
/// locked.
class PlayTokens {
 public:
  explicit PlayTokens(Runtime& /*runtime*/) {}

  /// Each configured key from its file or its service's route. Says in the log what it has, and
  /// that ids are unchecked when it has no key.
  void Load(const PlayTokenSection& settings);
  bool AreChecked() const;

  /// The identity of a login's token. Each token admits once: it is refused again, but on the link
  /// that it admitted (`link`), which logs in anew after a "RELOGIN" with the same token.
  Result<play_token::Identity> Admit(std::string_view token, std::string_view link,
                                     play_token::Clock::time_point now);

 private:
  struct Admitted {
    std::string link;
    play_token::Clock::time_point expiresAt;
  };

  mutable std::mutex mutex_;
  play_token::Verifier verifier_;
  /// By token id, until the token expires.
  std::map<std::string, Admitted, std::less<>> admitted_;
  /// The same, by expiry, so that the spent ones go first.
  std::multimap<play_token::Clock::time_point, std::string> expiries_;
};

}  // namespace tovimar::ruz
