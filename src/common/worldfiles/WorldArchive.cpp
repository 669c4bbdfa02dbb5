/*
 * Looks into zipped worlds and unpacks them into a folder. Each function opens the archive for
 * itself and keeps nothing between calls. Unpacking strips a folder that encloses the whole
 * archive, and it counts entries that fail instead of stopping at them.
 */
#include "common/worldfiles/WorldArchive.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/data/Pattern.h"
#include "engine/fs/Files.h"
#include "engine/fs/Search.h"
#include "engine/fs/Zip.h"

namespace tovimar::common {
namespace {

constexpr std::string_view kLogTag = "LocalService";
constexpr std::string_view kRevisionFile = "revision.xml";

// A leading ":" makes the rest a pattern that may match anywhere in the name; other filters are
// wildcards. A pattern that does not compile matches nothing.
bool MatchesFilter(std::string_view name, std::string_view filter) {
  if (!filter.starts_with(':')) return fs::MatchesWildcard(name, filter);
  const auto pattern = Pattern::Compile(filter.substr(1));
  return pattern && pattern->FoundIn(name);
}

// The shortest path wins, so "w/revision.xml" is taken before "w/old/revision.xml". The result
// points into the archive and must not outlive it.
const zip::Entry* FindRevisionFile(const zip::Reader& archive) {
  const zip::Entry* found = nullptr;
  for (const zip::Entry& entry : archive.Entries()) {
    if (entry.isFolder || fs::Path(entry.name).filename() != kRevisionFile) continue;
    if (!found || entry.name.size() < found->name.size()) found = &entry;
  }
  return found;
}

/// The first folder entry, when every other entry lies inside it.
std::string_view RootFolder(const zip::Reader& archive) {
  const auto& entries = archive.Entries();
  const auto root = std::ranges::find_if(entries, &zip::Entry::isFolder);
  if (root == entries.end()) return {};
  const std::string_view prefix = root->name;
  // With "w/" and "w/a.lua" the root is "w/". A "readme.txt" beside them makes it empty, and then
  // nothing is stripped from the names.
  const bool holdsAll = std::ranges::all_of(entries, [prefix](const zip::Entry& entry) {
    return std::string_view(entry.name).starts_with(prefix);
  });
  return holdsAll ? prefix : std::string_view();
}

}  // namespace

bool IsZip(const fs::Path& path) { return zip::HasSignature(fs::ReadStart(path, 2).ValueOr("")); }

// This is the size of the archive file itself, not of its unpacked contents.
std::int64_t GetZipWorldSize(const fs::Path& path) {
  return static_cast<std::int64_t>(fs::Stat(path).value_or(fs::FileInfo()).size);
}

std::optional<std::string> ReadZipRevision(const fs::Path& path) {
  constexpr std::size_t kLongestRevision = 64;
  const auto archive = zip::Reader::Open(path);
  const zip::Entry* entry = archive ? FindRevisionFile(*archive) : nullptr;
  if (!entry) return std::nullopt;
  auto text = archive->Read(*entry, kLongestRevision);
  return text ? std::optional(std::move(*text)) : std::nullopt;
}

bool IsFileExistInZip(const fs::Path& path, std::string_view filter) {
  const auto archive = zip::Reader::Open(path);
  return archive && std::ranges::any_of(archive->Entries(), [filter](const zip::Entry& entry) {
           return MatchesFilter(entry.name, filter);
         });
}

Result<UnpackReport> UnpackWorldEntries(const fs::Path& zipPath, const fs::Path& folder) {
  if (folder.empty()) return Fail("no folder to unpack into is given");
  const auto archive = zip::Reader::Open(zipPath);
  if (!archive) return archive.GetError();

  // A view into an entry's name, valid as long as the archive is open.
  const std::string_view root = RootFolder(*archive);
  UnpackReport report;
  for (const zip::Entry& entry : archive->Entries()) {
    // Folders and files without bytes count neither as written nor as skipped.
    if (entry.isFolder || entry.size == 0) continue;
    // Every entry begins with the root, so the cut is always in range: "w/script/a.lua" becomes
    // "script/a.lua".
    const std::string_view name = std::string_view(entry.name).substr(root.size());
    // The name comes from the archive and could lead out of the folder. Confine refuses such a
    // name, and the entry counts as skipped.
    const auto target = fs::Confine(folder, name);
    const Result<> written = target ? archive->ExtractEntry(entry, *target) : target.GetError();
    if (written) {
      ++report.written;
    } else {
      ++report.skipped;
      log::Info(kLogTag, "failed to write to {}/{}: {}", folder.string(), entry.name,
                written.Message());
    }
  }
  // Returned as a success even if entries failed, so the caller has to look at `skipped`.
  return report;
}

}  // namespace tovimar::common
