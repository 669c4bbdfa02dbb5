/*
 * Prepares world folders, selects a world and runs its upload or download to the end, recording
 * what the sync reports. SelectWorld has to come before Upload or Download, because a sync is
 * started with nothing but a callback and works on the world that is selected. Waiting goes
 * through ElapseUntil, since a sync may depend on timers as well as on the network.
 */
#include "tests/support/vudod/Syncing.h"

#include "Mod/VudodUrove/helper/Folders.h"
#include "Mod/VudodUrove/service/SyncService/Compare.h"
#include "Mod/VudodUrove/service/SyncService/SyncToDataSource.h"
#include "Mod/VudodUrove/service/SyncService/SyncToLocal.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/runtime/Time.h"
#include "tests/support/vudod/Shortcuts.h"

namespace tovimar::test {
namespace {

using namespace vudod;

std::string DescribeEnd(const SyncReport& report) {
  using enum SyncReport::Kind;
  if (report.kind == Finished) return "finished";
  if (report.kind == FileFailed) return "file: " + report.msg;
  // Other kinds of end carry no message of their own here; their text is the second of the
  // arguments that the report converts to.
  return report.kind == Failed ? "failed: " + report.msg : ToArguments(report)[1].TextOr();
}

// The callback holds references to these locals, so the function must not return while the run can
// still report.
SyncOutcome Sync(std::shared_ptr<SyncRun> (*init)(SyncCallback), std::string_view cancelAt) {
  SyncOutcome outcome;
  std::shared_ptr<SyncRun> run;
  bool cancelled = false;
  run = init([&](const SyncReport& report) {
    if (!outcome.end.empty()) throw std::logic_error("a sync reported after its end");
    if (report.kind != SyncReport::Kind::Progress) {
      outcome.end = DescribeEnd(report);
      return;
    }
    outcome.progress.push_back(fmt::format("{}/{} {}", report.current, report.total, report.msg));
    // Every text contains the empty string, so an empty `cancelAt` has to be ruled out first or
    // each sync would be stopped at its first progress report.
    if (!cancelAt.empty() && text::Contains(report.msg, cancelAt)) {
      run->SetBroke(true);
      cancelled = true;
    }
  });
  // A null run means that nothing was started, and the outcome stays empty. A cancelled run may
  // end without a final report, so for it HasEnded is enough; otherwise the end report must have
  // come as well.
  ElapseUntil([&] { return !run || (run->HasEnded() && (cancelled || !outcome.end.empty())); });
  WaitForNetwork();
  return outcome;
}

}  // namespace

// The arguments are inserted without escaping, so `name` must suit an XML attribute and `more`
// must be complete attributes.
std::string TagXml(std::string_view name, std::int64_t projectId, std::string_view more) {
  return fmt::format(R"(<kx:vask><kx:world name="{}" wvProjectId="{}" {}/></kx:vask>)", name,
                     projectId, more);
}

std::string PutWorld(std::string_view folder, const local::WorldFiles& files) {
  const std::string path = fmt::format("{}/{}/", Utils::GetWorldFolderFullPath(), folder);
  for (const auto& [name, content] : files) WriteFile(path + name, content);
  return path;
}

local::WorldFiles FilesOf(const std::filesystem::path& folder) {
  local::WorldFiles files;
  // The directory iterator would throw on a missing folder; here that counts as having no files.
  if (!std::filesystem::exists(folder)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder).string();
    // The prefix includes the slash, so a file such as ".gitignore" is still listed.
    if (entry.is_directory() || name.starts_with(".git/") || name == "mod/VudodUrove.json")
      continue;
    files[name] = ReadFile(entry.path());
  }
  return files;
}

void ElapseUntil(const std::function<bool()>& done) {
  WaitForNetwork();
  // The limit is measured on the runtime's clock, which each Elapse moves by 10ms. `done` is
  // tested before the first move, so a condition that already holds costs no time.
  for (const Instant limit = Now() + 60s; !done(); Elapse(10ms)) {
    if (Now() > limit) throw std::runtime_error("a condition never held");
  }
}

WorldInstance SelectWorld(std::string_view foldername) {
  for (const WorldInstance& world :
       Await<WorldList>([](auto done) { Compare::RefreshWorldList(done); })) {
    if (world.foldername != foldername) continue;
    Use<Store>().Set(keys::kCurrentWorld, world);
    return world;
  }
  throw std::runtime_error(fmt::format("{} is not listed", foldername));
}

std::optional<WorldStatus> CompareWorld(const std::string& worldpath) {
  // The outer optional tells whether the callback has come, the inner one is its answer. A
  // comparison that yields no status therefore still ends the wait.
  std::optional<std::optional<WorldStatus>> answer;
  Use<Compare>().Init(worldpath,
                      [&](std::optional<WorldStatus> status) { answer.emplace(status); });
  ElapseUntil([&] { return answer.has_value(); });
  return *answer;
}

SyncOutcome Upload(std::string_view cancelAt) { return Sync(SyncToDataSource::Init, cancelAt); }
SyncOutcome Download(std::string_view cancelAt) { return Sync(SyncToLocal::Init, cancelAt); }

}  // namespace tovimar::test
