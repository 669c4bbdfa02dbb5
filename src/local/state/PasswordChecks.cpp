/*
 * Moves password hashing to worker states and delays accounts and addresses that keep failing.
 * Check parks an attempt in pending_, Verify posts it to a worker, and the worker posts the
 * verdicts back to OnVerified. That counts the outcome and calls done, during which
 * accounts::HasPassword collects the verdict through Take. The maps are touched on the owning
 * state alone; workers get copies.
 */
#include "local/state/PasswordChecks.h"

#include <algorithm>
#include <thread>

#include "engine/core/Text.h"
#include "engine/data/Json.h"
#include "engine/data/Secure.h"
#include "engine/runtime/Runtime.h"
#include "local/state/Store.h"

namespace tovimar::local {
namespace {

constexpr std::size_t kMostWorkers = 4;

std::string VerdictKey(std::string_view hash, std::string_view password) {
  return fmt::format("{}\n{}", hash, password);
}

// Lower case makes "Ann" and "ann" share one count. The prefixes keep accounts and addresses
// apart, since both are counted in failures_.
std::string AccountKey(std::string_view account) { return "account " + text::ToLower(account); }
std::string AddressKey(std::string_view address) { return fmt::format("address {}", address); }

}  // namespace

PasswordChecks::PasswordChecks() {
  // Half of the hardware threads, from 1 to 4: 16 threads give 4 workers, 2 give 1, and an unknown
  // count, reported as 0, also gives 1.
  const std::size_t count =
      std::clamp<std::size_t>(std::thread::hardware_concurrency() / 2, 1, kMostWorkers);
  for (std::size_t index = 1; index <= count; ++index) {
    workers_.push_back(Runtime::Current().StartState(
        fmt::format("{} passwords {}", State::Current().Name(), index)));
  }
}

PasswordChecks::~PasswordChecks() = default;

void PasswordChecks::Check(Attempt attempt, Task done) {
  // The delay is taken before the attempt enters pending_, or it would count itself; also, the
  // move below empties its texts.
  const Duration delay = DelayFor(attempt.account, attempt.address);
  const std::uint64_t id = ++lastId_;
  Pending& pending = pending_[id] = {.attempt = std::move(attempt), .done = std::move(done)};
  if (delay <= Duration::zero()) return Verify(id);
  pending.wait = Timer::After(delay, [this, id] { Verify(id); });
}

void PasswordChecks::Verify(std::uint64_t id) {
  const Attempt& attempt = pending_.at(id).attempt;
  // The workers take turns.
  Mailbox& worker = workers_[nextWorker_++ % workers_.size()];
  // Password and hashes are copied into the task because it runs on another state. The attempt
  // itself stays in pending_, where DelayFor counts it and OnVerified needs its hashes.
  const bool posted = worker.Post([origin = State::Current().GetMailbox(), id,
                                   password = attempt.password, hashes = attempt.hashes] {
    std::vector<bool> verdicts(hashes.size());
    for (std::size_t index = 0; index < hashes.size(); ++index) {
      verdicts[index] = secure::VerifyPassword(password, hashes[index]);
    }
    origin.Post([id, verdicts = std::move(verdicts)] {
      // The module is looked up again on its own state instead of capturing this, since it may be
      // gone when the worker answers.
      if (auto* checks = FindModule<PasswordChecks>()) checks->OnVerified(id, verdicts);
    });
  });
  // Without its workers the platform is ending; the caller learns that from its request.
  if (!posted) pending_.erase(id);
}

void PasswordChecks::OnVerified(std::uint64_t id, const std::vector<bool>& verdicts) {
  auto found = pending_.find(id);
  if (found == pending_.end()) return;
  // The attempt leaves pending_ before its outcome is noted, so it is not counted both as pending
  // and as failed, and done may start further checks.
  Pending pending = std::move(found->second);
  pending_.erase(found);
  const Attempt& attempt = pending.attempt;
  for (std::size_t index = 0; index < verdicts.size(); ++index) {
    verdicts_[VerdictKey(attempt.hashes[index], attempt.password)] = verdicts[index];
  }
  // One matching hash is enough. An account that names nobody has no hashes and so counts as a
  // failure, which makes guesses at unknown names wait too.
  const bool succeeded = std::ranges::find(verdicts, true) != verdicts.end();
  Note(AccountKey(attempt.account), succeeded);
  Note(AddressKey(attempt.address), succeeded);
  // The verdicts are in place only during this call. A route that asks later finds none, and
  // HasPassword then computes the hash itself.
  pending.done();
  // What the route did not ask for is not kept.
  for (const std::string& hash : attempt.hashes) {
    verdicts_.erase(VerdictKey(hash, attempt.password));
  }
}

// Nothing means not checked, which differs from a false verdict.
std::optional<bool> PasswordChecks::Take(std::string_view hash, std::string_view password) {
  const auto found = verdicts_.find(VerdictKey(hash, password));
  if (found == verdicts_.end()) return std::nullopt;
  const bool verdict = found->second;
  verdicts_.erase(found);
  return verdict;
}

Duration PasswordChecks::DelayFor(std::string_view account, std::string_view address) const {
  const std::string accountKey = AccountKey(account);
  int sameAccount = CountOf(accountKey);
  int sameAddress = CountOf(AddressKey(address));
  // Each comparison adds 0 or 1. Three noted failures and three pending attempts of one account
  // make six, one more than the five that are free. The larger of the two counts sets the delay;
  // they are not added up.
  for (const auto& [id, pending] : pending_) {
    sameAccount += AccountKey(pending.attempt.account) == accountKey;
    sameAddress += pending.attempt.address == address;
  }
  return failures_.Rule().DelayAfter(std::max(sameAccount, sameAddress));
}

void PasswordChecks::Note(const std::string& key, bool succeeded) {
  if (succeeded) return failures_.Forget(key);
  failures_.Note(key);
}

int PasswordChecks::CountOf(const std::string& key) const { return failures_.CountOf(key); }

std::optional<PasswordChecks::Attempt> PasswordSignIn(
    const net::IncomingRequest& request, std::string_view path, std::string_view accountField,
    const std::function<std::vector<std::string>(const std::string& account)>& hashesOf) {
  // The path is compared as it was sent, so a query string or another spelling gives no attempt.
  if (request.method != "POST" || request.rawPath != path) return std::nullopt;
  const auto body = json::Decode(request.body);
  if (!body || !(*body)["password"].IsString()) return std::nullopt;
  PasswordChecks::Attempt attempt{.account = (*body)[accountField].TextOr(),
                                  .address = request.remoteIp,
                                  .password = *(*body)["password"].ToText()};
  try {
    Db().Atomically([&] { attempt.hashes = hashesOf(attempt.account); });
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return attempt;
}

}  // namespace tovimar::local
