#include "engine/data/Digest.h"

#include <array>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "engine/data/Encoding.h"

namespace tovimar::digest {
namespace {

using Output = std::array<unsigned char, EVP_MAX_MD_SIZE>;

std::string ToHex(bool succeeded, const Output& output, unsigned size) {
  if (!succeeded) throw std::runtime_error("the digest is not available");
  return hex::Encode({reinterpret_cast<const char*>(output.data()), size});
}

std::string Hash(const EVP_MD* kind, std::string_view bytes) {
  Output output{};
  unsigned size = 0;
  const bool done =
      EVP_Digest(bytes.data(), bytes.size(), output.data(), &size, kind, nullptr) == 1;
  return ToHex(done, output, size);
}

std::string Hmac(const EVP_MD* kind, std::string_view key, std::string_view message) {
  Output output{};
  unsigned size = 0;
  const bool done = HMAC(kind, key.empty() ? "" : key.data(), static_cast<int>(key.size()),
                         reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                         output.data(), &size) != nullptr;
  return ToHex(done, output, size);
}

}  // namespace

std::string Md5(std::string_view bytes) { return Hash(EVP_md5(), bytes); }
std::string Sha1(std::string_view bytes) { return Hash(EVP_sha1(), bytes); }
std::string Sha256(std::string_view bytes) { return Hash(EVP_sha256(), bytes); }

std::string HmacSha1(std::string_view key, std::string_view message) {
  return Hmac(EVP_sha1(), key, message);
}

std::string HmacSha256(std::string_view key, std::string_view message) {
  return Hmac(EVP_sha256(), key, message);
}

}  // namespace tovimar::digest
