#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Mod/DivivurOravEroruvAra/Core/Server/Config.h"
#include "engine/data/PlayToken.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Timer.h"

namespace tovimar::ruz {

/// The keys that this server trusts and the play tokens that it has admitted, one for all its
/// states: `Runtime::Current().Shared<PlayTokens>()`. The main state loads the keys at start,
/// before the worker states begin, and goes on trying for those that it could not read; the keys
/// and the tokens admitted are locked.
class PlayTokens {
 public:
  /// How often a key that could not be read or fetched is tried again.
  static constexpr Duration kRetry = 5s;
  /// How soon after its last try a key is tried again for a login that waits for it.
  static constexpr Duration kSoonest = 1s;
  /// Where the tokens admitted here are kept, in the data folder, so that a server that starts
  /// anew takes none of them again: a line of id, ClaimKey and expiry (seconds since 1970) each,
  /// and once the cluster has said whether it was the first to admit the token, the same line
  /// again followed by kGranted or kRefused, and after kGranted the time of the grant where the
  /// control server gave it. It begins with the line kOutcomes, which a file of an earlier build
  /// lacks.
  static constexpr std::string_view kAdmittedFile = "ruz/admitted.tokens";
  static constexpr std::string_view kGranted = "granted", kRefused = "refused",
                                    kOutcomes = "outcomes";

  explicit PlayTokens(Runtime& /*runtime*/) {}

  /// Each configured key from its file or its service's route. Says in the log what it has, and
  /// that ids are unchecked when no key is configured. A configured key that cannot be had is
  /// tried again every kRetry in the current state until it comes, and sooner for a login that
  /// waits for it (AfterNextTry). Takes back from kAdmittedFile the tokens admitted before that
  /// have not expired.
  void Load(const PlayTokenSection& settings);
  /// Whether any key is configured, had or not: a server that has been given keys never admits
  /// the unchecked.
  bool AreChecked() const;

  /// What Admit tells besides the identity.
  struct Admission {
    /// Whether the rest of the cluster is yet to be asked about the token (ClaimKey): at its
    /// first admission here, and at each on its link until the answer has come (Claimed).
    bool first = false;
    /// Whether it was refused only because the key of its service is still awaited, which
    /// AfterNextTry has tried again.
    bool keyAwaited = false;
  };
  /// The identity of a login's token. Each token admits once: it is refused again, but on the link
  /// that it admitted (`link`), which logs in anew after a "RELOGIN" with the same token. While the
  /// key of the token's service is still awaited, every login with it is refused.
  Result<play_token::Identity> Admit(std::string_view token, std::string_view link,
                                     play_token::Clock::time_point now,
                                     Admission* admission = nullptr);
  /// For a token refused while its service's key is awaited: has that key tried again at once, or
  /// kSoonest after its last try, and then runs `then` in the current state, whether the key came
  /// or not. The try is one that begins after the call: one under way may have begun before the
  /// service came back. A service that is back between two tries of kRetry thus admits its
  /// players at once. When the key has come meanwhile, `then` runs at once.
  void AfterNextTry(std::string_view token, Task then);
  /// The cluster's answer to whether the token admitted here is new to it, with the time of the
  /// grant where the control server gave it (ServerRegistry::Grant). Once granted, its link logs in
  /// with it again without asking; once refused, it is refused on every link.
  void Claimed(const play_token::Identity& identity, bool granted,
               std::optional<std::int64_t> grantedAt = {});
  /// The cluster takes back a token that it granted here (ClaimKey), which another server had
  /// admitted first: it is refused from now on, and the link that it admitted is given.
  std::optional<std::string> Revoke(std::string_view claimKey);
  /// How the servers of a cluster name a token among themselves: its issuer and id.
  static std::string ClaimKey(const play_token::Identity& identity);
  /// The tokens admitted here that have not expired, by ClaimKey, with their expiry in seconds
  /// since 1970 and the time of their grant: what a control server that started anew is to learn
  /// again. Only those that the cluster granted, before a start of this server too: told as this
  /// server's, one that it refused, or whose claim was still out, would be its at a control server
  /// that heard from it before the server that admitted it first, or be taken from that server.
  struct AdmittedToken {
    std::string claimKey;
    std::int64_t expires = 0;
    /// As Claimed was told it.
    std::optional<std::int64_t> grantedAt;
  };
  std::vector<AdmittedToken> AdmittedTokens(play_token::Clock::time_point now);
  /// The identity of a token that asks the way, checked as a login's is but not used up, so that
  /// the login may bring it after. A token that has checked once is taken again from memory until
  /// it expires, so that one asker who asks again and again costs no signature each time.
  /// `keyAwaited`, where given, is set as Admission::keyAwaited is.
  Result<play_token::Identity> Check(std::string_view token, play_token::Clock::time_point now,
                                     bool* keyAwaited = nullptr);

  /// How far a link is with the one try of a missing key that its logins or questions may wait
  /// for (AfterNextTry). One only: the link's time to log in is held meanwhile and begins again
  /// after, which at every try would let a stranger keep his link open as long as the key is
  /// missing; and a stranger's link waits no longer than a player's needs.
  enum class KeyTry : std::uint8_t { None, Awaited, Had };

  /// The tokens that Check keeps in memory at most; beyond, the oldest goes.
  static constexpr std::size_t kMostChecked = 1 << 16;

 private:
  struct Admitted {
    /// Empty once the cluster has refused it, and for those admitted before a start.
    std::string link;
    bool granted = false, refused = false;
    play_token::Clock::time_point expiresAt;
    std::string claimKey;
    std::optional<std::int64_t> grantedAt;
  };

  /// Checks the signature and claims under the keys of the moment. `keyAwaited`, where given, is
  /// set when the token is refused for want of its service's key, or for a signature that the key
  /// at hand does not check, which has that key read again (doubted_).
  Result<play_token::Identity> Verify(std::string_view token, play_token::Clock::time_point now,
                                      bool* keyAwaited = nullptr) const;
  /// Tries each awaited key once; those at a route answer later.
  void Obtain();
  /// Tries the issuer's key, unless a try of it is under way.
  void Try(const std::string& issuer, const std::string& where);
  /// A try of the issuer's key has ended: those that waited for it go on, and those that came
  /// meanwhile have the next one hurried, or go on too if the key has come.
  void Tried(const std::string& issuer);
  /// For a login that waits: tries the issuer's key as soon as kSoonest allows. The main state's.
  void Hurry(const std::string& issuer);
  /// Takes back the unexpired tokens of kAdmittedFile, and writes it anew with them alone.
  void Recall(play_token::Clock::time_point now);
  /// Adds an admission to kAdmittedFile; written anew with the unexpired alone when it has grown
  /// to twice as many lines. Called under the lock.
  void Keep(const std::string& tokenId, const Admitted& admitted);
  static std::string Line(const std::string& tokenId, const Admitted& admitted);
  /// Takes `pem`, read from `where`, as `issuer`'s key and logs so, or says why not.
  Result<> Accept(const std::string& issuer, std::string_view where,
                  const Result<std::string>& pem);

  mutable std::mutex mutex_;
  bool configured_ = false;
  /// Replaced whole when a key comes, so that a check in flight keeps the one that it began with.
  std::shared_ptr<const play_token::Verifier> verifier_ =
      std::make_shared<const play_token::Verifier>();
  /// Where each key that is still missing is to come from, by issuer.
  std::map<std::string, std::string, std::less<>> awaited_;
  struct Source {
    std::string where, pem;
  };
  /// Where each key that has come was read, and what was read there, by issuer.
  std::map<std::string, Source, std::less<>> sources_;
  /// The issuers whose key is to be read again: a token of theirs failed its signature, and the
  /// service may have made a new key (it was started anew without its data folder). Until then the
  /// key that came stays, and logins with such tokens wait for the try as for a missing key.
  mutable std::set<std::string, std::less<>> doubted_;
  /// By token id, until the token expires.
  std::map<std::string, Admitted, std::less<>> admitted_;
  /// The same, by expiry, so that the spent ones go first.
  std::multimap<play_token::Clock::time_point, std::string> expiries_;
  /// The lines of kAdmittedFile.
  std::size_t keptLines_ = 0;
  /// Check's tokens: by token, and in the order they came.
  std::map<std::string, play_token::Identity, std::less<>> checked_;
  std::deque<std::string> checkedOrder_;

  /// The logins that wait for the next try of an issuer's key to begin, and those whose try is
  /// under way: where each goes on. One that comes during a try waits for the next, since that
  /// try may have begun before the service came back.
  struct Waiter {
    Mailbox state;
    Task then;
  };
  std::map<std::string, std::vector<Waiter>, std::less<>> waiters_, trying_;

  // The main state's.
  Mailbox main_;
  Timer retry_;
  /// The issuers whose route has yet to answer.
  std::set<std::string, std::less<>> fetching_;
  /// When each issuer's key was last tried, and the tries that wait for kSoonest to pass.
  std::map<std::string, Instant, std::less<>> lastTry_;
  std::map<std::string, Timer, std::less<>> soon_;
};

}  // namespace tovimar::ruz
