#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace tovimar {

/// Protects stored passwords and tokens (AES-256-GCM) under a key that stays on this machine.
class SecretBox {
 public:
  /// The data folder's key file, for all who read one another's secrets.
  static constexpr std::string_view kKeyFile = "Database/secret.key";

  /// Reads the key, or makes it, readable by its owner only. A damaged key file is an error and
  /// is left as it is.
  static Result<SecretBox> Open(const std::filesystem::path& keyFile = kKeyFile);

  /// Tells Seal's output from a value that was stored in the clear.
  static bool IsSealed(std::string_view text);

  /// Printable text, different at every call.
  std::string Seal(std::string_view secret) const;
  /// Fails for text that was altered or sealed under another key.
  Result<std::string> Unseal(std::string_view sealed) const;

 private:
  explicit SecretBox(std::string key) : key_(std::move(key)) {}

  std::string key_;
};

}  // namespace tovimar
