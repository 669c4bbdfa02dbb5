/*
 * Checks players' play tokens against their issuers' keys and sees that each token admits on one
 * link only. A key comes from a file or an http route; until it does, logins that need it can
 * queue for the next try, and that queue moves from waiters_ to trying_ to the mailbox of each
 * login's own state. Admissions go from Admit into admitted_ and the kept file, and Claimed or
 * Revoke later adds the cluster's word to both. Load must run first, since it sets the mailbox
 * that AfterNextTry posts to. One mutex guards the keys, queues and tokens, while the timers and
 * the record of running fetches belong to the main state alone.
 */
#include "Mod/DivivurOravEroruvAra/Core/Server/PlayTokens.h"

#include <algorithm>
#include <iterator>

#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "engine/core/Text.h"
#include "engine/fs/Files.h"
#include "engine/net/HttpClient.h"
#include "engine/runtime/Time.h"

namespace tovimar::ruz {
namespace {

// It bounds the blocking fetch in Load as well, so each route that does not answer holds up the
// start by about this long.
constexpr std::chrono::seconds kFetchTimeout{5};
// 16 << 10 is 16384 bytes, the limit for a key from a file and from a route alike.
constexpr std::size_t kLongestKey = 16 << 10;

// The prefix match is case-sensitive; whatever does not match is taken for a file path.
bool IsRoute(std::string_view where) {
  return where.starts_with("http://") || where.starts_with("https://");
}

// Redirects are not followed, so a key comes only from the configured address: a redirect's status
// is not 200, and KeyIn turns it into a failure.
net::HttpRequest KeyRequest(const std::string& where) {
  return {.url = where,
          .timeout = kFetchTimeout,
          .stallTimeout = kFetchTimeout,
          .followRedirects = false,
          .maxResponseSize = kLongestKey};
}

// A status of 0 means that no HTTP answer came, so the message then carries the transport's error
// instead of a number.
Result<std::string> KeyIn(const std::string& where, const net::HttpResponse& answer) {
  if (answer.status != 200) {
    return Fail("{} answered {}", where,
                answer.status ? std::to_string(answer.status) : answer.error);
  }
  return answer.body;
}

/// A key from its file, or from the route at an http:// or https:// address.
Result<std::string> ReadKey(const std::string& where) {
  // This waits for the answer, which suits Load; Try fetches routes with a callback instead, so
  // that the main state is not held up.
  if (IsRoute(where)) return KeyIn(where, net::FetchAndWait(KeyRequest(where)));
  return fs::ReadFile(where, kLongestKey);
}

}  // namespace

// The lock is taken in short stretches because Accept, AreChecked and Recall each take the same
// non-recursive mutex; holding it across those calls would deadlock.
void PlayTokens::Load(const PlayTokenSection& settings) {
  RUZ& ruz = Use<RUZ>();
  for (const auto& [issuer, where] : {std::pair{play_token::kLumiko, settings.lumikoKey},
                                      std::pair{play_token::kWevora, settings.wevoraKey}}) {
    if (!where) continue;
    const std::string name(issuer);
    {
      const std::scoped_lock lock(mutex_);
      // Set before the key is read, so that a key that fails to come still leaves the server
      // checking tokens rather than admitting unchecked ids.
      configured_ = true;
    }
    if (const auto accepted = Accept(name, *where, ReadKey(*where)); !accepted) {
      ruz.ERROR.Format(
          "play tokens: no key for {} yet: {}; its players cannot log in until it comes, and it "
          "is tried again every {} s",
          issuer, accepted.Message(),
          std::chrono::duration_cast<std::chrono::seconds>(kRetry).count());
      const std::scoped_lock lock(mutex_);
      awaited_.emplace(name, *where);
    }
  }
  if (!AreChecked()) ruz.WARN({"play tokens: no keys, so player ids are unchecked"});
  Recall(play_token::Clock::now());
  main_ = State::Current().GetMailbox();
  const Instant now = Now();
  const std::scoped_lock lock(mutex_);
  // The reads above count as the last try, so a login that comes right after the start waits out
  // kSoonest before the key is tried again.
  for (const auto& [issuer, where] : awaited_) lastTry_[issuer] = now;
  if (!awaited_.empty()) retry_ = Timer::Every(kRetry, [this] { Obtain(); });
}

// Works on a copy, since Try locks the mutex itself and a key that comes is erased from awaited_
// during the loop. Keys that are only doubted are not tried here; Hurry sees to those.
void PlayTokens::Obtain() {
  std::map<std::string, std::string, std::less<>> awaited;
  {
    const std::scoped_lock lock(mutex_);
    awaited = awaited_;
  }
  if (awaited.empty()) return retry_.Stop();
  for (const auto& [issuer, where] : awaited) Try(issuer, where);
}

void PlayTokens::Try(const std::string& issuer, const std::string& where) {
  // fetching_ is read and written without the lock, so this and Hurry must run in the main state.
  if (fetching_.contains(issuer)) return;
  lastTry_[issuer] = Now();
  {
    const std::scoped_lock lock(mutex_);
    // Whoever waits at this moment belongs to this try. The move comes before the key is read, so
    // that a login arriving during the read stays in waiters_ and is told apart.
    if (const auto found = waiters_.find(issuer); found != waiters_.end()) {
      auto& trying = trying_[issuer];
      std::ranges::move(found->second, std::back_inserter(trying));
      waiters_.erase(found);
    }
  }
  if (!IsRoute(where)) {
    (void)Accept(issuer, where, ReadKey(where));
    return Tried(issuer);
  }
  fetching_.insert(issuer);
  net::Fetch(KeyRequest(where), [this, issuer, where](const net::HttpResponse& answer) {
    fetching_.erase(issuer);
    (void)Accept(issuer, where, KeyIn(where, answer));
    Tried(issuer);
  });
}

// For example, A waits before a try and B comes during it. If the key is still missing afterwards,
// A goes on and B stays in waiters_ for a hurried try; if the key has come and is not doubted,
// both go on.
void PlayTokens::Tried(const std::string& issuer) {
  std::vector<Waiter> waiters;
  bool hurry = false;
  {
    const std::scoped_lock lock(mutex_);
    const auto take = [&](auto& from) {
      if (const auto found = from.find(issuer); found != from.end()) {
        std::ranges::move(found->second, std::back_inserter(waiters));
        from.erase(found);
      }
    };
    take(trying_);
    // Those that came during the try wait for the next, which begins once the service has answered.
    if (awaited_.contains(issuer) || doubted_.contains(issuer)) {
      hurry = waiters_.contains(issuer);
    } else {
      take(waiters_);
    }
    // With nobody left waiting, the doubt is dropped whether or not the read brought a new key;
    // the next token that fails its signature raises it again. While somebody waits it must stay,
    // since Hurry finds the address of a key that has already come only under a doubt.
    if (!hurry) doubted_.erase(issuer);
  }
  for (Waiter& waiter : waiters) waiter.state.Post(std::move(waiter.then));
  // Called after the lock is released, because Hurry takes it again.
  if (hurry) Hurry(issuer);
}

// The task is queued under the same lock that finds the key missing, so a try cannot end between
// the two and leave it behind. Run directly, it is called with the lock released, so it may call
// back into this class.
void PlayTokens::AfterNextTry(std::string_view token, Task then) {
  const std::string issuer = play_token::StatedIssuer(token);
  {
    const std::scoped_lock lock(mutex_);
    if (awaited_.contains(issuer) || doubted_.contains(issuer)) {
      waiters_[issuer].push_back({State::Current().GetMailbox(), std::move(then)});
      // Hurry touches timers and fetch records that the lock does not cover, so a worker state
      // hands it to the main state.
      main_.Post([this, issuer] { Hurry(issuer); });
      return;
    }
  }
  then();
}

void PlayTokens::Hurry(const std::string& issuer) {
  std::string where;
  {
    const std::scoped_lock lock(mutex_);
    if (const auto awaited = awaited_.find(issuer); awaited != awaited_.end()) {
      where = awaited->second;
    } else if (const auto source = sources_.find(issuer);
               source != sources_.end() && doubted_.contains(issuer)) {
      where = source->second.where;
    } else {
      // The key came, or the doubt was settled, between the post and this call, so there is
      // nothing left to try.
      return;
    }
  }
  Timer& soon = soon_[issuer];
  // One running fetch or one pending timer serves all who wait for this issuer; Tried hurries
  // again for those who came too late for it.
  if (fetching_.contains(issuer) || soon.IsActive()) return;
  const Duration since = Now() - lastTry_[issuer];
  if (since >= kSoonest) return Try(issuer, where);
  // With the last try 300 ms ago and kSoonest at 1 s, the timer fires after 700 ms.
  soon = Timer::After(kSoonest - since, [this, issuer, where] { Try(issuer, where); });
}

// A granted token t7 of issuer x gives "t7 x/t7 1700000000", then the same again with "granted"
// and, where known, the grant's time. Refusal is looked at first, so a token that was granted and
// later revoked is written as refused.
std::string PlayTokens::Line(const std::string& tokenId, const Admitted& admitted) {
  const std::string line = fmt::format(
      "{} {} {}", tokenId, admitted.claimKey,
      std::chrono::duration_cast<std::chrono::seconds>(admitted.expiresAt.time_since_epoch())
          .count());
  // The cluster's word follows on a line of its own, which a reader that knows nothing of it skips.
  if (admitted.refused) return fmt::format("{0}\n{0} {1}\n", line, kRefused);
  if (admitted.granted && admitted.grantedAt) {
    return fmt::format("{0}\n{0} {1} {2}\n", line, kGranted, *admitted.grantedAt);
  }
  if (admitted.granted) return fmt::format("{0}\n{0} {1}\n", line, kGranted);
  return line + "\n";
}

void PlayTokens::Recall(play_token::Clock::time_point now) {
  const std::scoped_lock lock(mutex_);
  // At the first start there is none yet: it is made at once, so that it is the owner's alone.
  const auto kept = fs::Exists(kAdmittedFile) ? fs::ReadFile(kAdmittedFile) : std::string();
  if (!kept) {
    Use<RUZ>().ERROR.Format("play tokens: {} cannot be read: {}", kAdmittedFile, kept.Message());
    // Returning here leaves a file that could not be read as it is, instead of overwriting it with
    // an empty list.
    return;
  }
  // Written by an earlier build, which kept no word of the cluster: all that it admitted counts as
  // granted, as that build took them to be.
  const std::vector<std::string> lines = text::Split(*kept, "\n");
  const bool keptOutcomes = !lines.empty() && lines.front() == kOutcomes;
  for (const std::string& line : lines) {
    const std::vector<std::string> fields = text::Words(line, " ");
    const auto seconds =
        fields.size() >= 3 && fields.size() <= 5 ? text::ParseInteger(fields[2]) : std::nullopt;
    if (!seconds) continue;
    // The link stays empty, so a token taken back from the file matches no named link, and Admit
    // refuses it as used.
    const Admitted admitted{
        .granted = !keptOutcomes,
        .expiresAt = play_token::Clock::time_point(std::chrono::seconds(*seconds)),
        .claimKey = fields[1]};
    if (play_token::HasExpired(admitted.expiresAt, now)) continue;
    // A token may have several lines. The first makes the entry and its single expiry, and later
    // ones only add outcomes, so a refusal is never undone by another line.
    const auto [entry, isNew] = admitted_.try_emplace(fields[0], admitted);
    if (isNew) expiries_.emplace(admitted.expiresAt, fields[0]);
    if (fields.size() >= 4) {
      entry->second.granted = entry->second.granted || fields[3] == kGranted;
      entry->second.refused = entry->second.refused || fields[3] == kRefused;
    }
    if (fields.size() == 5 && fields[3] == kGranted) {
      entry->second.grantedAt = text::ParseInteger(fields[4]);
    }
  }
  std::string rest = fmt::format("{}\n", kOutcomes);
  for (const auto& [id, entry] : admitted_) rest += Line(id, entry);
  keptLines_ = admitted_.size();
  if (auto written = fs::WriteFile(kAdmittedFile, rest, {.ownerOnly = true}); !written) {
    Use<RUZ>().ERROR.Format("play tokens: {} cannot be written: {}", kAdmittedFile,
                            written.Message());
  }
  if (!admitted_.empty()) {
    Use<RUZ>().INFO.Format("play tokens: {} admitted before are still used", admitted_.size());
  }
}

// The entry must be in admitted_ already, because the rewrite saves that map and not the argument.
// With 300 tokens held the limit is 1024, so the 1025th record brings a rewrite and the count
// falls back to 300; with 2000 held it is the 4001st. The count is of records, though one with an
// outcome takes two lines.
void PlayTokens::Keep(const std::string& tokenId, const Admitted& admitted) {
  Result<> written;
  if (++keptLines_ > std::max<std::size_t>(1024, 2 * admitted_.size())) {
    std::string all = fmt::format("{}\n", kOutcomes);
    for (const auto& [id, entry] : admitted_) all += Line(id, entry);
    keptLines_ = admitted_.size();
    written = fs::WriteFile(kAdmittedFile, all, {.ownerOnly = true, .durable = false});
  } else {
    written = fs::AppendFile(kAdmittedFile, Line(tokenId, admitted));
  }
  if (!written) {
    Use<RUZ>().ERROR.Format("play tokens: {} cannot be written: {}", kAdmittedFile,
                            written.Message());
  }
}

Result<> PlayTokens::Accept(const std::string& issuer, std::string_view where,
                            const Result<std::string>& pem) {
  if (!pem) return pem.GetError();
  {
    const std::scoped_lock lock(mutex_);
    // Read again for a token that failed its signature, and still the same.
    const auto known = sources_.find(issuer);
    if (known != sources_.end() && known->second.pem == *pem) return {};
    // The key is added to a copy, which replaces the shared verifier only on success. A key that
    // cannot be parsed thus leaves the old verifier in use and the issuer still awaited.
    auto verifier = std::make_shared<play_token::Verifier>(*verifier_);
    if (auto added = verifier->AddKey(issuer, *pem); !added) return added;
    verifier_ = std::move(verifier);
    awaited_.erase(issuer);
    sources_[issuer] = {.where = std::string(where), .pem = *pem};
  }
  Use<RUZ>().INFO.Format("play tokens: {} signs with the key from {}", issuer, where);
  return {};
}

bool PlayTokens::AreChecked() const {
  const std::scoped_lock lock(mutex_);
  return configured_;
}

// Unlike Admit, this neither reads nor changes admitted_. `keyAwaited` is only ever set to true,
// so the caller must start it at false.
Result<play_token::Identity> PlayTokens::Check(std::string_view token,
                                               play_token::Clock::time_point now,
                                               bool* keyAwaited) {
  {
    const std::scoped_lock lock(mutex_);
    if (const auto known = checked_.find(token); known != checked_.end()) {
      if (!play_token::HasExpired(known->second.expiresAt, now)) return known->second;
    }
  }
  auto identity = Verify(token, now, keyAwaited);
  if (!identity) return identity;
  const std::scoped_lock lock(mutex_);
  // Two states may verify the same token at once, as the lock is free meanwhile; only the one that
  // inserts it also queues it, which keeps one place in the order for each token.
  if (checked_.try_emplace(std::string(token), *identity).second) {
    checkedOrder_.emplace_back(token);
  }
  // Tokens live alike, so those that came first expire first.
  const auto isSpent = [&](const std::string& oldest) {
    const auto found = checked_.find(oldest);
    return found == checked_.end() || play_token::HasExpired(found->second.expiresAt, now);
  };
  while (!checkedOrder_.empty() &&
         (checked_.size() > kMostChecked || isSpent(checkedOrder_.front()))) {
    checked_.erase(checkedOrder_.front());
    checkedOrder_.pop_front();
  }
  return identity;
}

Result<play_token::Identity> PlayTokens::Verify(std::string_view token,
                                                play_token::Clock::time_point now,
                                                bool* keyAwaited) const {
  std::shared_ptr<const play_token::Verifier> verifier;
  {
    const std::scoped_lock lock(mutex_);
    verifier = verifier_;
    if (!awaited_.empty()) {
      const std::string issuer = play_token::StatedIssuer(token);
      // Only tokens of the issuer still missing are turned away here; those of an issuer whose key
      // has come are checked as usual.
      if (awaited_.contains(issuer)) {
        if (keyAwaited) *keyAwaited = true;
        return Fail("the server cannot check {}'s play tokens yet: its key is unavailable", issuer);
      }
      if (!verifier->HasKeys()) {
        return Fail("the server cannot check play tokens yet: its keys are unavailable");
      }
    }
  }
  // A signature takes a while to check, so it is checked outside the lock.
  auto identity = verifier->Verify(token, now);
  // The cause is told by the start of the error's text, so that wording must stay in step with
  // kNotSignedBy. Without `keyAwaited` the caller cannot wait, and no doubt is raised.
  if (!identity && keyAwaited && identity.Message().starts_with(play_token::kNotSignedBy)) {
    // The service may sign with a new key since its key was read: it is read again, and the
    // login waits for that as for a missing key. A forger's tokens have it read no more often.
    const std::string issuer = play_token::StatedIssuer(token);
    const std::scoped_lock lock(mutex_);
    if (sources_.contains(issuer)) {
      doubted_.insert(issuer);
      *keyAwaited = true;
    }
  }
  return identity;
}

std::string PlayTokens::ClaimKey(const play_token::Identity& identity) {
  return fmt::format("{}/{}", identity.issuer, identity.tokenId);
}

std::vector<PlayTokens::AdmittedToken> PlayTokens::AdmittedTokens(
    play_token::Clock::time_point now) {
  std::vector<AdmittedToken> tokens;
  const std::scoped_lock lock(mutex_);
  for (const auto& [id, admitted] : admitted_) {
    // Revoke leaves `granted` set, so `refused` has to be tested as well.
    if (!admitted.granted || admitted.refused || play_token::HasExpired(admitted.expiresAt, now))
      continue;
    tokens.push_back({.claimKey = admitted.claimKey,
                      .expires = std::chrono::duration_cast<std::chrono::seconds>(
                                     admitted.expiresAt.time_since_epoch())
                                     .count(),
                      .grantedAt = admitted.grantedAt});
  }
  return tokens;
}

Result<play_token::Identity> PlayTokens::Admit(std::string_view token, std::string_view link,
                                               play_token::Clock::time_point now,
                                               Admission* admission) {
  auto identity = Verify(token, now, admission ? &admission->keyAwaited : nullptr);
  if (!identity) return identity;
  const std::scoped_lock lock(mutex_);
  // A token that has expired is refused before it is looked up here, so forgetting it is safe.
  while (!expiries_.empty() && play_token::HasExpired(expiries_.begin()->first, now)) {
    // The id is read from the first expiry, so the admission must be erased before that expiry is.
    admitted_.erase(expiries_.begin()->second);
    expiries_.erase(expiries_.begin());
  }
  const auto [entry, isNew] =
      admitted_.try_emplace(identity->tokenId, Admitted{.link = std::string(link),
                                                        .expiresAt = identity->expiresAt,
                                                        .claimKey = ClaimKey(*identity)});
  if (isNew) {
    expiries_.emplace(identity->expiresAt, identity->tokenId);
    // Written down before the cluster has answered, so that a restart in between still refuses the
    // token.
    Keep(identity->tokenId, entry->second);
  }
  if (!isNew && entry->second.link != link) return Fail("the play token has been used already");
  // On link L the first login gives true, and so does a new login there before the answer; after a
  // grant it gives false.
  if (admission) admission->first = !entry->second.granted;
  return identity;
}

std::optional<std::string> PlayTokens::Revoke(std::string_view claimKey) {
  const std::scoped_lock lock(mutex_);
  // The map is ordered by token id, so the claim key needs a walk through all entries.
  const auto entry = std::ranges::find(
      admitted_, claimKey,
      [](const auto& admitted) -> const std::string& { return admitted.second.claimKey; });
  if (entry == admitted_.end() || entry->second.refused) return std::nullopt;
  entry->second.refused = true;
  Keep(entry->first, entry->second);
  // Clearing the link shuts out the very link that was admitted. The result may hold an empty
  // string, for a token taken back from the file; a second call for the same token gives nothing.
  return std::exchange(entry->second.link, {});
}

void PlayTokens::Claimed(const play_token::Identity& identity, bool granted,
                         std::optional<std::int64_t> grantedAt) {
  const std::scoped_lock lock(mutex_);
  const auto entry = admitted_.find(identity.tokenId);
  // The token may have expired and been forgotten by Admit while the answer was on its way.
  if (entry == admitted_.end()) return;
  if (granted) {
    // `refused` is left as it is, so a grant that arrives after a Revoke does not bring the token
    // back.
    entry->second.granted = true;
    entry->second.grantedAt = grantedAt;
  } else {
    entry->second.link.clear();
    entry->second.refused = true;
  }
  // A server that starts anew tells the cluster of those that it was granted alone.
  Keep(entry->first, entry->second);
}

}  // namespace tovimar::ruz
