/*
 * Reads a world from a plain zip or from a package, which is a signature line, a checksum and then
 * the bytes of a zip. The first bytes of the file decide between the two, not its extension.
 * Unpacking then looks for the folder that holds the configuration file and extracts from there,
 * so an archive may wrap its world in outer folders.
 */
#include "host/world/WorldArchive.h"

#include "engine/data/Digest.h"
#include "engine/fs/Files.h"
#include "engine/fs/Zip.h"
#include "host/world/WorldPaths.h"

namespace tovimar::host {
namespace {

constexpr std::string_view kPackageSignature = "TOVPACKAGE1\n";
constexpr std::size_t kChecksumLength = 64;

Result<zip::Reader> OpenArchive(const fs::Path& path) {
  const auto start = fs::ReadStart(path, kPackageSignature.size());
  if (!start) return start.GetError();
  if (*start != kPackageSignature) return zip::Reader::Open(path);

  auto bytes = fs::ReadFile(path);
  if (!bytes) return bytes.GetError();
  // The header is 12 + 64 = 76 bytes, and the checksum covers only what follows it. A file cut off
  // inside the checksum yields a shorter text, which cannot match.
  const std::string checksum = bytes->substr(kPackageSignature.size(), kChecksumLength);
  bytes->erase(0, kPackageSignature.size() + kChecksumLength);
  if (digest::Sha256(*bytes) != checksum) return Fail("the package is damaged");
  return zip::Reader::FromBytes(*std::move(bytes));
}

/// The folder, nearest to the top of the archive, that holds a world.
std::optional<std::string> FindWorldPrefix(const zip::Reader& archive) {
  std::optional<std::string> best;
  for (const zip::Entry& entry : archive.Entries()) {
    if (fs::Path(entry.name).filename() != kWorldConfigFile) continue;
    std::string prefix = entry.name.substr(0, entry.name.size() - kWorldConfigFile.size());
    // "w/worldconfig.txt" gives "w/", which beats "w/old/" by length; a file at the top gives an
    // empty prefix.
    if (!best || prefix.size() < best->size()) best = std::move(prefix);
  }
  return best;
}

}  // namespace

std::optional<fs::Path> FindWorldArchive(const fs::Path& archive) {
  if (fs::IsFile(archive)) return archive;
  const fs::Path package = fs::Path(archive).replace_extension(".pkg");
  if (archive.extension() == ".zip" && fs::IsFile(package)) return package;
  return std::nullopt;
}

Result<> GeneratePackage(const fs::Path& archive, const fs::Path& package) {
  // Opened only as a test, so that a file that is no zip never gets a valid checksum.
  if (const auto opened = zip::Reader::Open(archive); !opened) return opened.GetError();
  const auto bytes = fs::ReadFile(archive);
  if (!bytes) return bytes.GetError();
  return fs::WriteFile(package, std::string(kPackageSignature) + digest::Sha256(*bytes) + *bytes);
}

Result<> UnpackWorld(const fs::Path& archive, const fs::Path& folder) {
  const auto reader = OpenArchive(archive);
  if (!reader) return reader.GetError();
  const auto prefix = FindWorldPrefix(*reader);
  if (!prefix) return Fail("the archive holds no {}", kWorldConfigFile);
  return reader->ExtractTo(folder, {.prefix = *prefix});
}

}  // namespace tovimar::host
