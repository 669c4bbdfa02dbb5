#include "Mod/DivivurOravEroruvAra/Core/Server/ClusterSecret.h"

#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "engine/core/Text.h"
#include "engine/data/Digest.h"
#include "engine/data/Secure.h"
#include "engine/fs/Files.h"
#include "engine/fs/Paths.h"
#include "engine/runtime/Environment.h"

namespace tovimar::ruz {
namespace {

constexpr std::size_t kLongestSecret = 4096;
constexpr std::string_view kWorkerLabel = "tovimar cluster proof\n";
constexpr std::string_view kControlLabel = "tovimar cluster control proof\n";

/// A relative path is taken beside the configuration file, as the operator wrote it there.
std::filesystem::path BesideTheConfiguration(const std::string& path) {
  std::filesystem::path given(path);
  if (given.is_absolute()) return given;
  const std::filesystem::path config(GetEnvironment().Setting("ConfigFile").value_or("config.xml"));
  return config.parent_path() / given;
}

/// The secret in `file`, made there when there is none yet: each server that names the same file,
/// as the examples of one folder do, shares the one that the first of them made.
Result<std::string> ReadOrMake(const std::filesystem::path& file, bool isNamed) {
  if (fs::Exists(file)) return fs::ReadFile(file, kLongestSecret);
  const std::string made = secure::RandomToken(32);
  if (auto written = fs::WriteFile(file, made + "\n", {.ownerOnly = true, .replace = false});
      !written) {
    // Another server that was given the same file may have made it a moment ago.
    if (fs::Exists(file)) return fs::ReadFile(file, kLongestSecret);
    return Fail("the cluster's secret cannot be kept in {}: {}", file.string(), written.Message());
  }
  Use<RUZ>().INFO.Format(
      "cluster secret: made {}; {}", file.string(),
      isNamed ? "the servers that name this file share it"
              : "give its content to every server of the cluster as Server clusterSecret, or the "
                "file as clusterSecretFile");
  return made;
}

}  // namespace

Result<> ClusterSecret::Load(const ServerSection& server) {
  std::string secret;
  std::string from = "Server.clusterSecret";
  if (server.clusterSecret) {
    secret = *server.clusterSecret;
  } else {
    const std::filesystem::path file = server.clusterSecretFile
                                           ? BesideTheConfiguration(*server.clusterSecretFile)
                                           : std::filesystem::path(fs::Resolve(kMadeFile));
    auto read = ReadOrMake(file, server.clusterSecretFile.has_value());
    if (!read) {
      return Fail("the cluster's secret cannot be read from {}: {}", file.string(), read.Message());
    }
    secret = *read;
    from = file.string();
  }
  secret = std::string(text::Trim(secret));
  if (secret.empty()) return Fail("the cluster's secret from {} is empty", from);
  const std::scoped_lock lock(mutex_);
  secret_ = std::move(secret);
  return {};
}

std::string ClusterSecret::Challenge() { return secure::RandomToken(32); }

std::string ClusterSecret::Prove(std::string_view challenge, Side side) const {
  const std::string_view label = side == Side::kWorker ? kWorkerLabel : kControlLabel;
  const std::scoped_lock lock(mutex_);
  return digest::HmacSha256(secret_, std::string(label) + std::string(challenge));
}

bool ClusterSecret::Checks(std::string_view challenge, std::string_view proof, Side side) const {
  return !challenge.empty() && secure::Equals(Prove(challenge, side), proof);
}

}  // namespace tovimar::ruz
