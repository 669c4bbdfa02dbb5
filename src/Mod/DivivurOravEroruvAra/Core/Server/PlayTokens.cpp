#include "Mod/DivivurOravEroruvAra/Core/Server/PlayTokens.h"

#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "engine/fs/Files.h"
#include "engine/net/HttpClient.h"

namespace tovimar::ruz {
namespace {

constexpr std::chrono::seconds kFetchTimeout{5};
constexpr std::size_t kLongestKey = 16 << 10;

/// A key from its file, or from the route at an http:// or https:// address.
Result<std::string> ReadKey(const std::string& where) {
  if (where.starts_with("http://") || where.starts_with("https://")) {
    const net::HttpResponse answer = net::FetchAndWait({.url = where,
                                                        .timeout = kFetchTimeout,
                                                        .stallTimeout = kFetchTimeout,
                                                        .followRedirects = false,
                                                        .maxResponseSize = kLongestKey});
    if (answer.status != 200) {
      return Fail("{} answered {}", where,
                  answer.status ? std::to_string(answer.status) : answer.error);
    }
    return answer.body;
  }
  return fs::ReadFile(where, kLongestKey);
}

}  // namespace

void PlayTokens::Load(const PlayTokenSection& settings) {
  RUZ& ruz = Use<RUZ>();
  const std::scoped_lock lock(mutex_);
  for (const auto& [issuer, where] : {std::pair{play_token::kLumiko, settings.lumikoKey},
                                      std::pair{play_token::kWevora, settings.wevoraKey}}) {
    if (!where) continue;
    auto pem = ReadKey(*where);
    auto added = pem ? verifier_.AddKey(std::string(issuer), *pem) : Result<>(pem.GetError());
    if (added) {
      ruz.INFO.Format("play tokens: {} signs with the key from {}", issuer, *where);
    } else {
      ruz.ERROR.Format("play tokens: no key for {}: {}", issuer, added.Message());
    }
  }
  if (!verifier_.HasKeys()) ruz.WARN({"play tokens: no keys, so player ids are unchecked"});
}

bool PlayTokens::AreChecked() const { return verifier_.HasKeys(); }

Result<play_token::Identity> PlayTokens::Admit(std::string_view token, std::string_view link,
                                               play_token::Clock::time_point now) {
  // The keys change only at start, so the signature is checked outside the lock.
  auto identity = verifier_.Verify(token, now);
  if (!identity) return identity;
  const std::scoped_lock lock(mutex_);
  // A token that has expired is refused before it is looked up here, so forgetting it is safe.
  while (!expiries_.empty() && play_token::HasExpired(expiries_.begin()->first, now)) {
    admitted_.erase(expiries_.begin()->second);
    expiries_.erase(expiries_.begin());
  }
  const auto [entry, isNew] = admitted_.try_emplace(
      identity->tokenId, Admitted{.link = std::string(link), .expiresAt = identity->expiresAt});
  if (isNew) expiries_.emplace(identity->expiresAt, identity->tokenId);
  if (!isNew && entry->second.link != link) return Fail("the play token has been used already");
  return identity;
}

}  // namespace tovimar::ruz
