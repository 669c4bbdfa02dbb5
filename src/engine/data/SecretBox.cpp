#include "engine/data/SecretBox.h"

#include <memory>
#include <stdexcept>

#include <openssl/evp.h>

#include "engine/data/Encoding.h"
#include "engine/data/Secure.h"
#include "engine/fs/Files.h"

namespace tovimar {
namespace {

/// Followed by the base64 of the nonce, the tag and the cipher text.
constexpr std::string_view kMark = "$sealed1$";
constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;

enum class Direction { Decrypt, Encrypt };

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

/// Transforms `data` in place. Encrypting fills `tag`; decrypting checks it.
bool RunCipher(Direction direction, std::string_view key, std::string_view nonce, std::string& tag,
               std::string& data) {
  const std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> owner(EVP_CIPHER_CTX_new(),
                                                                         EVP_CIPHER_CTX_free);
  EVP_CIPHER_CTX* cipher = owner.get();
  const bool encrypt = direction == Direction::Encrypt;
  const auto passTag = [&](int request) {
    return EVP_CIPHER_CTX_ctrl(cipher, request, kTagBytes, tag.data()) == 1;
  };
  auto* buffer = reinterpret_cast<unsigned char*>(data.data());
  int written = 0;
  return cipher &&
         EVP_CipherInit_ex(cipher, EVP_aes_256_gcm(), nullptr, Bytes(key), Bytes(nonce), encrypt) ==
             1 &&
         EVP_CipherUpdate(cipher, buffer, &written, buffer, static_cast<int>(data.size())) == 1 &&
         (encrypt || passTag(EVP_CTRL_GCM_SET_TAG)) &&
         EVP_CipherFinal_ex(cipher, buffer + written, &written) == 1 &&
         (!encrypt || passTag(EVP_CTRL_GCM_GET_TAG));
}

}  // namespace

Result<SecretBox> SecretBox::Open(const std::filesystem::path& keyFile) {
  if (!fs::Exists(keyFile)) {
    // Of two processes that start together, both must end up with the first one's key.
    const auto made = fs::WriteFile(keyFile, secure::RandomBytes(kKeyBytes),
                                    {.ownerOnly = true, .replace = false});
    if (!made && !fs::Exists(keyFile)) return made.GetError();
  }
  auto key = fs::ReadFile(keyFile);
  if (!key) return key.GetError();
  if (key->size() != kKeyBytes) return Fail("the key file {} is damaged", keyFile.string());
  return SecretBox(std::move(*key));
}

bool SecretBox::IsSealed(std::string_view text) { return text.starts_with(kMark); }

std::string SecretBox::Seal(std::string_view secret) const {
  const std::string nonce = secure::RandomBytes(kNonceBytes);
  std::string tag(kTagBytes, '\0');
  std::string data(secret);
  if (!RunCipher(Direction::Encrypt, key_, nonce, tag, data)) {
    throw std::runtime_error("the cipher is not available");
  }
  return std::string(kMark) + base64::Encode(nonce + tag + data);
}

Result<std::string> SecretBox::Unseal(std::string_view sealed) const {
  const auto bytes = IsSealed(sealed) ? base64::Decode(sealed.substr(kMark.size())) : std::nullopt;
  if (!bytes || bytes->size() < kNonceBytes + kTagBytes)
    return Fail("the text is no sealed secret");
  std::string tag = bytes->substr(kNonceBytes, kTagBytes);
  std::string data = bytes->substr(kNonceBytes + kTagBytes);
  if (!RunCipher(Direction::Decrypt, key_, *bytes, tag, data)) {
    return Fail("the secret was altered, or sealed on another machine");
  }
  return data;
}

}  // namespace tovimar
