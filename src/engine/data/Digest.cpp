#include "engine/data/Digest.h"

#include <array>
#include <memory>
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

std::string Hash(const EVP_MD* kind, std::string_view head, std::string_view tail = {}) {
  const std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(),
                                                                   EVP_MD_CTX_free);
  Output output{};
  unsigned size = 0;
  const bool done = context && EVP_DigestInit_ex(context.get(), kind, nullptr) == 1 &&
                    EVP_DigestUpdate(context.get(), head.data(), head.size()) == 1 &&
                    EVP_DigestUpdate(context.get(), tail.data(), tail.size()) == 1 &&
                    EVP_DigestFinal_ex(context.get(), output.data(), &size) == 1;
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
std::string Sha1(std::string_view head, std::string_view tail) {
  return Hash(EVP_sha1(), head, tail);
}
std::string Sha256(std::string_view bytes) { return Hash(EVP_sha256(), bytes); }

struct Sha1Stream::Context {
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> evp{EVP_MD_CTX_new(), EVP_MD_CTX_free};
  bool ok = evp && EVP_DigestInit_ex(evp.get(), EVP_sha1(), nullptr) == 1;
};

Sha1Stream::Sha1Stream() : context_(std::make_unique<Context>()) {}
Sha1Stream::~Sha1Stream() = default;
Sha1Stream::Sha1Stream(Sha1Stream&&) noexcept = default;
Sha1Stream& Sha1Stream::operator=(Sha1Stream&&) noexcept = default;

void Sha1Stream::Add(std::string_view bytes) {
  context_->ok =
      context_->ok && EVP_DigestUpdate(context_->evp.get(), bytes.data(), bytes.size()) == 1;
}

std::string Sha1Stream::Finish() {
  Output output{};
  unsigned size = 0;
  const bool done =
      context_->ok && EVP_DigestFinal_ex(context_->evp.get(), output.data(), &size) == 1;
  context_->ok = false;
  return ToHex(done, output, size);
}

std::string HmacSha1(std::string_view key, std::string_view message) {
  return Hmac(EVP_sha1(), key, message);
}

std::string HmacSha256(std::string_view key, std::string_view message) {
  return Hmac(EVP_sha256(), key, message);
}

}  // namespace tovimar::digest
