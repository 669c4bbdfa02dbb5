#include "Mod/VudodUrove/service/LocalService/WorldBackups.h"

#include <algorithm>
#include <ctime>

#include "engine/core/Text.h"
#include "engine/fs/Files.h"
#include "engine/fs/Search.h"
#include "engine/fs/Zip.h"
#include "engine/runtime/Time.h"
#include "host/world/WorldPaths.h"
#include "host/world/WorldRevision.h"

namespace tovimar::vudod::WorldBackups {
namespace {

/// Beside the worlds, so that no list takes a half unpacked backup for a world.
constexpr std::string_view kUnpackFolder = "worlds/.restoring";

std::optional<std::int64_t> Digits(std::string_view text) {
  return text::IsDigits(text) ? text::ParseInteger(text) : std::nullopt;
}

/// The host names them "<folder>_r<revision>_<YYYYMMDD-HHMMSS>.zip", with "_<copy>" before the
/// ending when two come within a second.
std::optional<Backup> Parse(std::string_view name, std::string_view foldername) {
  if (!name.starts_with(foldername) || !name.ends_with(".zip")) return std::nullopt;
  name.remove_prefix(foldername.size());
  name.remove_suffix(4);
  if (!name.starts_with("_r")) return std::nullopt;
  name.remove_prefix(2);

  const std::size_t afterRevision = name.find('_');
  if (afterRevision == std::string_view::npos) return std::nullopt;
  const auto revision = Digits(name.substr(0, afterRevision));
  name.remove_prefix(afterRevision + 1);
  if (name.size() < 15 || name[8] != '-') return std::nullopt;
  const auto day = Digits(name.substr(0, 8));
  const auto clock = Digits(name.substr(9, 6));
  const std::string_view copy = name.substr(15);
  if (!revision || !day || !clock || (!copy.empty() && !(copy[0] == '_' && Digits(copy.substr(1)))))
    return std::nullopt;

  std::tm time{};
  time.tm_year = static_cast<int>(*day / 10000) - 1900;
  time.tm_mon = static_cast<int>(*day / 100 % 100) - 1;
  time.tm_mday = static_cast<int>(*day % 100);
  time.tm_hour = static_cast<int>(*clock / 10000);
  time.tm_min = static_cast<int>(*clock / 100 % 100);
  time.tm_sec = static_cast<int>(*clock % 100);
  time.tm_isdst = -1;
  return Backup{.revision = *revision, .packedAt = FromLocalTime(time)};
}

bool HasFiles(const fs::Path& folder) {
  const auto found = fs::Search(folder, {.depth = fs::kUnlimited, .limit = 1, .folders = false});
  return !found || !found->empty();
}

}  // namespace

std::vector<Backup> Find(std::string_view foldername) {
  std::vector<Backup> backups;
  const auto found = fs::Search(host::kBackupsFolder, {.filter = "*.zip", .folders = false});
  if (!found || foldername.empty()) return backups;
  for (const fs::Entry& entry : *found) {
    auto backup = Parse(entry.name, foldername);
    if (!backup) continue;
    backup->archive = entry.path;
    backup->size = entry.size;
    backups.push_back(std::move(*backup));
  }
  std::ranges::stable_sort(backups, std::greater(), &Backup::packedAt);
  return backups;
}

Result<std::optional<fs::Path>> Restore(const fs::Path& archive, const fs::Path& folder) {
  const fs::Path target = host::NormalWorldPath(fs::Resolve(folder));
  const std::string name = target.filename().string();
  const auto reader = zip::Reader::Open(archive);
  if (!reader) return reader.GetError();

  const fs::Path unpacked = fs::Resolve(kUnpackFolder) / name;
  if (Result<> cleared = fs::RemoveFolder(unpacked); !cleared) return cleared.GetError();
  if (Result<> extracted = reader->ExtractTo(unpacked, {.prefix = name + "/"}); !extracted) {
    (void)fs::RemoveFolder(unpacked);
    return extracted.GetError();
  }
  if (!host::IsWorldFolder(unpacked)) {
    (void)fs::RemoveFolder(unpacked);
    return Fail("{} holds no world named {}", archive.filename().string(), name);
  }

  std::optional<fs::Path> kept;
  host::WorldRevision replaced(target);
  if (fs::IsFolder(target) && HasFiles(target)) {
    replaced.Checkout();
    auto packed = replaced.Backup();
    if (!packed) return packed.GetError();
    kept = std::move(*packed);
  }
  // Newer than both, as a save would make it, so that the next sync offers to upload it.
  const std::int64_t revision =
      std::max(replaced.GetDiskRevision(), host::WorldRevision(unpacked).GetDiskRevision()) + 1;
  if (Result<> written = fs::WriteFile(unpacked / host::kRevisionFile, std::to_string(revision));
      !written)
    return written.GetError();
  if (Result<> removed = fs::RemoveFolder(target); !removed) return removed.GetError();
  if (Result<> moved = fs::Move(unpacked, target); !moved) return moved.GetError();
  return kept;
}

}  // namespace tovimar::vudod::WorldBackups
