/*
 * Signs and checks HS256 tokens with the jwt library, and reads claims through the engine's own
 * base64 and JSON decoders. Sign encodes a Record to JSON and hands it to the library. Verify lets
 * the library check the signature first and then passes the same token to Decode, which checks
 * nothing itself.
 */
#include "engine/data/Jwt.h"

#include <cstdlib>
#include <memory>

#include <jwt.h>

#include "engine/core/Text.h"
#include "engine/data/Encoding.h"
#include "engine/data/Json.h"

namespace tovimar::jwt {
namespace {

// One deleter for both kinds of pointer: the overload follows the pointer's type.
struct Freer {
  void operator()(jwt_t* token) const { jwt_free(token); }
  void operator()(char* text) const { std::free(text); }
};

const unsigned char* Bytes(std::string_view key) {
  return reinterpret_cast<const unsigned char*>(key.data());
}

}  // namespace

std::optional<Record> Decode(std::string_view token) {
  const std::vector<std::string> segments = text::Split(token, ".");
  // Exactly header, claims and signature; the claims are segment 1.
  if (segments.size() != 3) return std::nullopt;
  const auto claims = json::Decode(base64::Decode(segments[1]).value_or(""));
  if (!claims || !claims->IsRecord()) return std::nullopt;
  return claims->Fields();
}

std::string Sign(const Record& claims, std::string_view key) {
  jwt_t* made = nullptr;
  // From here on a failing step gives an empty string, so callers must test for it.
  if (jwt_new(&made) != 0) return {};
  const std::unique_ptr<jwt_t, Freer> token(made);
  // An empty key would make the library sign with nothing at all.
  const std::string secret = key.empty() ? std::string(1, '\0') : std::string(key);
  if (jwt_set_alg(token.get(), JWT_ALG_HS256, Bytes(secret), static_cast<int>(secret.size())) !=
          0 ||
      jwt_add_grants_json(token.get(), json::Encode(claims).c_str()) != 0) {
    return {};
  }
  const std::unique_ptr<char, Freer> encoded(jwt_encode_str(token.get()));
  return encoded ? std::string(encoded.get()) : std::string();
}

std::optional<Record> Verify(std::string_view token, std::string_view key) {
  const std::string text(token);
  const std::string secret = key.empty() ? std::string(1, '\0') : std::string(key);
  jwt_t* decoded = nullptr;
  const int failed =
      jwt_decode(&decoded, text.c_str(), Bytes(secret), static_cast<int>(secret.size()));
  // Takes ownership before the result is looked at, so every return frees the token.
  const std::unique_ptr<jwt_t, Freer> verified(decoded);
  // Only the algorithm that Sign uses: a token must not choose how it is checked.
  if (failed != 0 || !verified || jwt_get_alg(verified.get()) != JWT_ALG_HS256) return std::nullopt;
  return Decode(token);
}

}  // namespace tovimar::jwt
