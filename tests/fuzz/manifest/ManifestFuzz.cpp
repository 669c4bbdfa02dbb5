/*
 * Feeds one text to two readers of a file list. The updater parses it once per host and gathers
 * units, which are then checked for distinct addresses, confined paths and a matching total. The
 * host's asset manager reads the same text from a file on disk, and its entry count is bounded.
 */
#include <filesystem>
#include <set>

#include "engine/core/Saturating.h"
#include "engine/fs/Files.h"
#include "engine/fs/Paths.h"
#include "engine/runtime/Environment.h"
#include "host/online/AssetManifest.h"
#include "tests/fuzz/Fuzz.h"
#include "tests/fuzz/FuzzRuntime.h"
#include "zem_mod/AutoUpdater/AssetsManager.h"

using namespace tovimar;

namespace {

constexpr std::string_view kHosts[] = {"http://127.0.0.1:8193/", "http://127.0.0.1:8194/"};

}  // namespace

// An update server's file list, "name,md5,size" a line, as the updater and the host's asset
// manager read it. The updater's units stay inside the installation and are fetched once each,
// and a refused list adds nothing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  fuzz::EnterRuntime();
  const fs::Path root = GetEnvironment().dataFolder / "install";

  autoupdater::AssetsManager updater;
  updater.OnInit(root, std::nullopt, {});
  std::size_t before = 0;
  for (const std::string_view host : kHosts) {
    const bool taken = updater.ParseManifest(text, host);
    const auto& units = updater.GetDownloadUnits();
    // On the second host, a refusal must leave the units gathered from the first.
    fuzz::Expect(taken || units.size() == before, "a refused list adds nothing");
    before = units.size();
  }
  std::set<std::string_view> urls;
  std::int64_t total = 0;
  for (const autoupdater::DownloadUnit& unit : updater.GetDownloadUnits()) {
    fuzz::Expect(urls.insert(unit.srcUrl).second, "each file is fetched once");
    fuzz::Expect(fs::Confine(root, unit.storageName).operator bool(),
                 "a file is installed inside the installation");
    // A negative size counts as zero, so -5 and 7 total 7, and huge sizes saturate instead of
    // overflowing.
    total = SaturatingAdd(total, std::max<std::int64_t>(unit.totalFileSize, 0));
  }
  fuzz::Expect(updater.GetTotalSize() == total, "the total is the files' sizes");

  const fs::Path list = GetEnvironment().dataFolder / "full.p";
  fuzz::Expect(fs::WriteFile(list, text).operator bool(), "the list is written");
  host::AssetManifest manifest;
  const auto count = manifest.LoadManifest(list);
  // Loading must succeed even for a list the updater refused. Division rounds down, so 12 bytes
  // allow 3 entries.
  fuzz::Expect(count && *count <= text.size() / 5 + 1, "no more entries than lines");
  return 0;
}
