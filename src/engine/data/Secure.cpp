#include "engine/data/Secure.h"

#include <stdexcept>
#include <utility>

#include <fmt/core.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "engine/core/Text.h"
#include "engine/data/Encoding.h"

namespace tovimar::secure {
namespace {

constexpr std::string_view kScheme = "pbkdf2-sha512";
constexpr int kHashBytes = 32;

std::string Derive(std::string_view password, std::string_view salt, int rounds) {
  std::string hash(kHashBytes, '\0');
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()),
                        static_cast<int>(salt.size()), rounds, EVP_sha512(), kHashBytes,
                        reinterpret_cast<unsigned char*>(hash.data())) != 1) {
    throw std::runtime_error("the password could not be hashed");
  }
  return fmt::format("{}${}${}${}", kScheme, rounds, salt, hex::Encode(hash));
}

}  // namespace

std::string RandomBytes(std::size_t count) {
  std::string bytes(count, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1) {
    throw std::runtime_error("the system has no random bytes");
  }
  return bytes;
}

std::string RandomToken(std::size_t count) { return hex::Encode(RandomBytes(count)); }

std::string RandomDigits(std::size_t count) {
  std::string digits;
  while (digits.size() < count) {
    // The last six values of a byte would favour the low digits.
    const auto byte = static_cast<unsigned char>(RandomBytes(1).front());
    if (byte < 250) digits += static_cast<char>('0' + byte % 10);
  }
  return digits;
}

bool Equals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string HashPassword(std::string_view password, int rounds) {
  return Derive(password, RandomToken(), rounds);
}

bool VerifyPassword(std::string_view password, std::string_view hash) {
  const std::vector<std::string> fields = text::Split(hash, "$");
  const std::int64_t rounds = fields.size() == 4 ? text::ParseInteger(fields[1]).value_or(0) : 0;
  return rounds > 0 && std::in_range<int>(rounds) &&
         Equals(Derive(password, fields[2], static_cast<int>(rounds)), hash);
}

}  // namespace tovimar::secure
