/*
 * Makes and checks ES256 play tokens. Signer keeps a service's P-256 key as PEM and has the jwt
 * library sign the claims. Verifier holds parsed public keys by issuer and checks signatures with
 * OpenSSL directly. Its Verify reads the header and claims first, only to settle the algorithm and
 * find the key; audience, times and identity are judged after the signature has passed. Both sides
 * use the same limits and clock skew from the header.
 */
#include "engine/data/PlayToken.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <jwt.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include "engine/core/Text.h"
#include "engine/data/Encoding.h"
#include "engine/data/Json.h"
#include "engine/data/Secure.h"
#include "engine/fs/Files.h"

namespace tovimar::play_token {
namespace {

constexpr std::string_view kCurve = "prime256v1";
/// Of each of a P-256 signature's two numbers.
constexpr int kCoordinateBytes = 32;
/// A token is a few hundred bytes; anything much longer is no token of ours.
constexpr std::size_t kLongestToken = 4096;

// Each library's memory goes back through its own function; the pointer's type picks the overload.
struct Freer {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
  void operator()(ECDSA_SIG* signature) const { ECDSA_SIG_free(signature); }
  void operator()(unsigned char* bytes) const { OPENSSL_free(bytes); }
  void operator()(BIO* bio) const { BIO_free(bio); }
  void operator()(jwt_t* token) const { jwt_free(token); }
  void operator()(char* text) const { std::free(text); }
};
template <typename T>
using Owned = std::unique_ptr<T, Freer>;

// The data belongs to the BIO, so it is copied out before the caller's BIO is freed.
std::string Drain(BIO* bio) {
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  return size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

// Accepts a null key and answers false, so what the PEM readers return can be passed straight in.
// The curve is tested as well as the type, because "EC" covers other curves too.
bool IsP256(EVP_PKEY* key) {
  char group[64] = {};
  std::size_t length = 0;
  return key && EVP_PKEY_is_a(key, "EC") &&
         EVP_PKEY_get_group_name(key, group, sizeof group, &length) == 1 &&
         std::string_view(group, length) == kCurve;
}

Owned<EVP_PKEY> ReadPrivateKey(std::string_view pem) {
  // The BIO reads from the caller's bytes without copying them, so it must not outlive `pem`.
  const Owned<BIO> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  return Owned<EVP_PKEY>(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr)
                             : nullptr);
}

Owned<EVP_PKEY> ReadPublicKey(std::string_view pem) {
  const Owned<BIO> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  return Owned<EVP_PKEY>(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

std::string PrivatePem(EVP_PKEY* key) {
  const Owned<BIO> bio(BIO_new(BIO_s_mem()));
  // No cipher is given, so the PEM holds the private key unencrypted and must be guarded like the
  // key itself.
  if (!bio || PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
    return {};
  return Drain(bio.get());
}

std::string PublicPem(EVP_PKEY* key) {
  const Owned<BIO> bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_PUBKEY(bio.get(), key) != 1) return {};
  return Drain(bio.get());
}

std::int64_t Seconds(Clock::time_point time) {
  return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

/// The claims as the token states them, before anything is checked.
std::optional<Record> Part(std::string_view token, std::size_t index) {
  // Index 0 is the header and 1 the claims.
  const std::vector<std::string> parts = text::Split(token, ".");
  if (parts.size() != 3) return std::nullopt;
  const auto decoded = json::Decode(base64::Decode(parts[index]).value_or(""));
  if (!decoded || !decoded->IsRecord()) return std::nullopt;
  return decoded->Fields();
}

/// What a token states of itself, as it may go into a log line or an answer: visible ASCII only
/// (a line break could forge a line of the log) and short.
std::string Printable(std::string_view stated) {
  constexpr std::size_t kLongest = 40;
  std::string shown;
  // Bytes from 0x80 up fail one of the two tests whether char is signed or not. A space becomes
  // "?" too.
  for (const char c : stated.substr(0, kLongest)) shown += (c > ' ' && c < 0x7f) ? c : '?';
  if (stated.size() > kLongest) shown += "...";
  return shown;
}

bool NamesAudience(const Value& audience) {
  // A JWT may state one audience or a list; in a list, one matching entry is enough.
  if (audience.IsString()) return audience == kAudience;
  for (const Value& each : audience.Items()) {
    if (each == kAudience) return true;
  }
  return false;
}

/// Whether the JWS signature of the token, r and s of 32 bytes each, is the key's over the
/// header and claims as they stand in the token.
bool IsSignedBy(std::string_view token, EVP_PKEY* key) {
  // Verify has already found three parts, so the last dot is the one before the signature. The
  // signed bytes are all those in front of it.
  const std::size_t signatureAt = token.rfind('.');
  const auto signature = base64::Decode(token.substr(signatureAt + 1));
  // Each number has a fixed width: r is bytes 0 to 31 and s bytes 32 to 63.
  if (!signature || signature->size() != 2 * kCoordinateBytes) return false;
  const auto* raw = reinterpret_cast<const unsigned char*>(signature->data());
  const Owned<ECDSA_SIG> pair(ECDSA_SIG_new());
  BIGNUM* r = BN_bin2bn(raw, kCoordinateBytes, nullptr);
  BIGNUM* s = BN_bin2bn(raw + kCoordinateBytes, kCoordinateBytes, nullptr);
  // On success the pair owns r and s. Until then they are still ours, so the failing branch frees
  // them; BN_free accepts null.
  if (!pair || !r || !s || ECDSA_SIG_set0(pair.get(), r, s) != 1) {
    BN_free(r);
    BN_free(s);
    return false;
  }
  unsigned char* der = nullptr;
  // OpenSSL checks ECDSA signatures in DER form, so the raw pair is encoded again. Given a null
  // pointer, the call allocates the buffer, which derOwned then frees.
  const int derSize = i2d_ECDSA_SIG(pair.get(), &der);
  if (derSize <= 0) return false;
  const Owned<unsigned char> derOwned(der);
  const Owned<EVP_MD_CTX> context(EVP_MD_CTX_new());
  const auto* signedPart = reinterpret_cast<const unsigned char*>(token.data());
  // Only 1 means a valid signature; a mismatch gives 0 and other failures may be negative, so the
  // result must not be read as a plain truth value.
  return context && EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key) == 1 &&
         EVP_DigestVerify(context.get(), der, static_cast<std::size_t>(derSize), signedPart,
                          signatureAt) == 1;
}

}  // namespace

// Reads or makes the key, then writes the public key file anew on each successful start, so that
// it agrees with the private key in use.
Result<Signer> Signer::OpenOrCreate(const std::filesystem::path& folder, std::string issuer) {
  const std::filesystem::path privateFile = folder / kPrivateKeyFile;
  Owned<EVP_PKEY> key;
  if (const auto kept = fs::ReadFile(privateFile)) {
    key = ReadPrivateKey(*kept);
    // An unsuitable key file is reported and left as it is. Replacing it would change the
    // service's key unnoticed.
    if (!IsP256(key.get())) return Fail("{} holds no P-256 private key", privateFile.string());
  } else {
    // A file that is there but cannot be read is an error, not a first start: a new key would not
    // match the public key that servers already hold.
    if (std::filesystem::exists(privateFile)) return kept.GetError();
    key.reset(EVP_EC_gen(std::string(kCurve).c_str()));
    if (!key) return Fail("could not make a P-256 key");
    if (auto written = fs::WriteFile(privateFile, PrivatePem(key.get()),
                                     {.ownerOnly = true, .replace = false});
        !written) {
      return written.GetError();
    }
  }
  Signer signer;
  signer.issuer_ = std::move(issuer);
  // Kept as PEM because jwt_set_alg takes the key in that form.
  signer.privatePem_ = PrivatePem(key.get());
  signer.publicPem_ = PublicPem(key.get());
  if (signer.privatePem_.empty() || signer.publicPem_.empty())
    return Fail("could not write the key");
  // For an operator who gives the key to a server by file.
  if (auto written = fs::WriteFile(folder / kPublicKeyFile, signer.publicPem_); !written) {
    return written.GetError();
  }
  return signer;
}

// Builds the claims that Verifier::Verify expects. Any failure gives an empty string, so the
// caller must test for it.
std::string Signer::Sign(std::string_view userId, std::string_view name, bool employee,
                         Clock::time_point now, const std::optional<Lesson>& lesson,
                         bool vip) const {
  // The same limits as in Verify, so an overlong name fails here and not at the server.
  if (name.size() > kLongestName) return {};
  if (lesson && (lesson->world.size() > kLongestName || lesson->code.size() > kLongestName)) {
    return {};
  }
  // Whole seconds, used for both `iat` and `nbf`; `exp` is 300 seconds later.
  const std::int64_t issuedAt = Seconds(now);
  Record claims{{"iss", issuer_},
                {"sub", userId},
                {"name", name},
                {"aud", kAudience},
                {"iat", issuedAt},
                {"nbf", issuedAt},
                {"exp", issuedAt + std::chrono::seconds(kLifetime).count()},
                {"jti", secure::RandomToken()}};
  // Optional claims are written only when they say something; Verify reads a missing one as false,
  // no lesson or 0 places.
  if (employee) claims.Set("employee", true);
  if (vip) claims.Set("vip", true);
  if (lesson) {
    Record claim{{"world", lesson->world}, {"code", lesson->code}};
    if (lesson->places > 0) claim.Set("places", lesson->places);
    claims.Set("lesson", std::move(claim));
  }

  jwt_t* made = nullptr;
  if (jwt_new(&made) != 0) return {};
  const Owned<jwt_t> token(made);
  const auto* key = reinterpret_cast<const unsigned char*>(privatePem_.data());
  if (jwt_set_alg(token.get(), JWT_ALG_ES256, key, static_cast<int>(privatePem_.size())) != 0 ||
      jwt_add_grants_json(token.get(), json::Encode(claims).c_str()) != 0) {
    return {};
  }
  const Owned<char> encoded(jwt_encode_str(token.get()));
  return encoded ? std::string(encoded.get()) : std::string();
}

std::string StatedIssuer(std::string_view token) {
  const auto stated = Part(token, 1);
  return stated ? (*stated)["iss"].TextOr() : std::string();
}

Result<> Verifier::AddKey(std::string issuer, std::string_view publicKeyPem) {
  Owned<EVP_PKEY> key = ReadPublicKey(publicKeyPem);
  if (!IsP256(key.get())) return Fail("the key for {} is no P-256 public key in PEM", issuer);
  // Erasing first keeps one key for each issuer, so adding again replaces the key. A refused key
  // has returned above and leaves the earlier one in place.
  std::erase_if(keys_, [&](const Key& kept) { return kept.issuer == issuer; });
  // The header only declares the key's type, so the deleter is given here, where EVP_PKEY_free is
  // known.
  keys_.push_back({.issuer = std::move(issuer), .key = {key.release(), EVP_PKEY_free}});
  return {};
}

Result<Identity> Verifier::Verify(std::string_view token, Clock::time_point now) const {
  if (token.empty()) return Fail("no play token");
  // Tested before anything is split or decoded, which bounds the work spent on a token nobody has
  // vouched for.
  if (token.size() > kLongestToken) return Fail("the play token is too long");
  // The algorithm is ours to choose, not the token's: whatever else it names ("none", or HS256
  // keyed with the public key) is refused before any key is used.
  const auto header = Part(token, 0);
  if (!header || (*header)["alg"] != "ES256")
    return Fail("the play token is not signed with ES256");
  const auto claims = Part(token, 1);
  if (!claims) return Fail("the play token cannot be read");
  const Value c(*claims);
  // Not proven yet: the issuer only selects the key that the signature must then fit.
  const std::string issuer = c["iss"].TextOr();
  const auto key = std::ranges::find(keys_, issuer, &Key::issuer);
  if (key == keys_.end())
    return Fail("no key for the play token's issuer \"{}\"", Printable(issuer));
  if (!IsSignedBy(token, key->key.get())) {
    // The issuer equals one given to AddKey by now, so it is shown as it stands, without
    // Printable.
    return Fail("{}{}'s", kNotSignedBy, issuer);
  }
  if (!NamesAudience(c["aud"])) return Fail("the play token is for another audience");
  // Expiry is required, while `nbf` counts only if present. With 30 seconds of skew, a token
  // signed at 12:00:00 is taken from 11:59:30 to 12:05:30.
  const auto expires = c["exp"].AsInteger();
  const std::int64_t at = Seconds(now), skew = kSkew.count();
  if (!expires) return Fail("the play token has no expiry");
  const Clock::time_point expiresAt{std::chrono::seconds(*expires)};
  if (HasExpired(expiresAt, now)) return Fail("the play token has expired");
  if (const auto notBefore = c["nbf"].AsInteger(); notBefore && *notBefore > at + skew) {
    return Fail("the play token is not valid yet");
  }
  const std::string* userId = c["sub"].AsString();
  const std::string* tokenId = c["jti"].AsString();
  if (!userId || userId->empty()) return Fail("the play token names no user");
  if (!tokenId || tokenId->empty()) return Fail("the play token has no id");
  // The user id stands in for a missing name, and the length limit then applies to it.
  const std::string name = c["name"].TextOr(*userId);
  if (name.size() > kLongestName) {
    return Fail("the play token's name is longer than {} bytes", kLongestName);
  }
  std::optional<Lesson> lesson;
  // A missing lesson is fine, but a malformed one refuses the whole token instead of being
  // dropped.
  if (const Value& stated = c["lesson"]; !stated.IsNil()) {
    const std::string* world = stated["world"].AsString();
    const std::string* code = stated["code"].AsString();
    const Value& places = stated["places"];
    // Places may be absent. If stated, anything that gives no integer becomes -1 and is refused
    // along with negative numbers.
    if (!world || !code || world->size() > kLongestName || code->size() > kLongestName ||
        (!places.IsNil() && places.AsInteger().value_or(-1) < 0)) {
      return Fail("the play token's lesson cannot be read");
    }
    lesson = Lesson{.world = *world, .code = *code, .places = places.AsInteger().value_or(0)};
  }
  // Reached only when every check has passed, so callers never see a partly checked identity.
  return Identity{.issuer = issuer,
                  .userId = *userId,
                  .name = name,
                  .employee = c["employee"].AsBool().value_or(false),
                  .lesson = std::move(lesson),
                  .vip = c["vip"].AsBool().value_or(false),
                  .tokenId = *tokenId,
                  .expiresAt = expiresAt};
}

}  // namespace tovimar::play_token
