#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

/// Play tokens: what a service signs to tell the multiplayer server who a player is. A play token
/// is a JWT signed with ES256 (P-256) whose claims are `iss` (the service), `sub` (its user id, as
/// text), `name`, `aud` (kAudience), `iat`, `nbf`, `exp` and `jti`, and from the education service
/// also `employee` (true for its staff), `vip` (true for its members) and `lesson` (the live
/// lesson that it has let the user into). docs/server.md says how one is made, checked and given.
struct evp_pkey_st;

namespace tovimar::play_token {

/// The multiplayer service, which no other kind of token names.
inline constexpr std::string_view kAudience = "tovimar-multiplayer";
inline constexpr std::chrono::minutes kLifetime{5};
/// How far the clocks of a service and a server may be apart.
inline constexpr std::chrono::seconds kSkew{30};
/// The issuers, as `iss` and the server's settings name them.
inline constexpr std::string_view kLumiko = "lumiko";
inline constexpr std::string_view kWevora = "wevora";
/// How Verifier::Verify begins the refusal of a token that the key of the issuer it names did not
/// sign; the issuer follows.
inline constexpr std::string_view kNotSignedBy = "the play token's signature is not ";
/// The longest `name`, in bytes, as long as a service lets a nickname be. No service signs a
/// longer one, and a server refuses it.
inline constexpr std::size_t kLongestName = 64;
/// The private key's file in a service's data folder, and the public key's beside it.
inline constexpr std::string_view kPrivateKeyFile = "play-token.key";
inline constexpr std::string_view kPublicKeyFile = "play-token.pub";

using Clock = std::chrono::system_clock;

/// Whether a token that expires at `expiresAt` is refused at `now`.
inline bool HasExpired(Clock::time_point expiresAt, Clock::time_point now) {
  return now > expiresAt + kSkew;
}

/// A live lesson that the education service has let the user into: the room's courseware world
/// (its project id) and its match code, as the lesson's multiplayer world is named (claim
/// `lesson`), each at most kLongestName bytes; and the room's places, its teacher counted, so that
/// the lesson's world opens where the whole room fits (0 for a room without a limit).
struct Lesson {
  std::string world;
  std::string code;
  std::int64_t places = 0;

  /// Two claims name the same lesson by its world and code, whatever places they say it has.
  bool operator==(const Lesson& other) const { return world == other.world && code == other.code; }
};

/// Who a token says the player is; the ids and roles that the server and the clients act on.
struct Identity {
  std::string issuer;
  std::string userId;
  std::string name;
  bool employee = false;
  /// The lesson whose world the player may enter, if any.
  std::optional<Lesson> lesson;
  /// A member of the education service (claim `vip`), as the others are shown.
  bool vip = false;
  std::string tokenId;
  Clock::time_point expiresAt;
};

/// A service's signing key. The private key never leaves its file and this object.
class Signer {
 public:
  /// Reads the key in `folder`, or makes one there (mode 0600) at first start.
  static Result<Signer> OpenOrCreate(const std::filesystem::path& folder, std::string issuer);

  /// A fresh token for the user, good for kLifetime from `now`; empty for a name, or a part of the
  /// lesson, longer than kLongestName.
  std::string Sign(std::string_view userId, std::string_view name, bool employee,
                   Clock::time_point now, const std::optional<Lesson>& lesson = {},
                   bool vip = false) const;
  /// PEM, as the key route serves it.
  const std::string& PublicKeyPem() const { return publicPem_; }
  const std::string& Issuer() const { return issuer_; }

 private:
  std::string issuer_, privatePem_, publicPem_;
};

/// The issuer that a token names, before anything is checked: only for saying why it cannot be.
std::string StatedIssuer(std::string_view token);

/// The public keys that a multiplayer server trusts, one for each issuer.
class Verifier {
 public:
  /// Refuses a key that is not a P-256 public key in PEM.
  Result<> AddKey(std::string issuer, std::string_view publicKeyPem);
  bool HasKeys() const { return !keys_.empty(); }

  /// Checks the algorithm (ES256 alone), the signature under the key of the issuer that the token
  /// names, the audience, and `exp` and `nbf` within kSkew. The error says why, for the log and
  /// the refusal; it never holds the token.
  Result<Identity> Verify(std::string_view token, Clock::time_point now) const;

 private:
  struct Key {
    std::string issuer;
    /// Read once: reading a key from its PEM costs some forty times what a check does, and takes
    /// a lock of the crypto library's that every state's logins would queue on.
    std::shared_ptr<evp_pkey_st> key;
  };
  std::vector<Key> keys_;
};

}  // namespace tovimar::play_token
