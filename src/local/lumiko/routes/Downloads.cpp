#include "engine/data/Digest.h"
#include "engine/fs/Files.h"
#include "engine/fs/Paths.h"
#include "engine/fs/Search.h"
#include "local/lumiko/Answers.h"
#include "local/lumiko/Gateway.h"
#include "local/lumiko/Pictures.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Store.h"

// The asset server and the launcher download: files of the data folder, served as they are, or
// the service's own pictures painted. The manifest lists every file under "assets/" as
// "name,md5,size".

namespace tovimar::local::lumiko::routes {
namespace {

constexpr char kManifest[] = "assets_manifest_lumiko.txt";

fs::Path DataFolder() { return Use<Gateway>().GetOptions().dataFolder; }

Reply ServeFile(const fs::Path& folder, std::string_view name) {
  const auto file = fs::Confine(folder, name);
  Require(file && fs::IsFile(*file), Reason::NotFound, "文件不存在");
  return Reply::Text(200, OrThrow(fs::ReadFile(*file)), "application/octet-stream");
}

Reply Manifest() {
  constexpr std::size_t kDepth = 8;
  std::string lines;
  const auto files =
      OrThrow(fs::Search(DataFolder() / "assets", {.depth = kDepth, .folders = false}));
  for (const fs::Entry& file : files) {
    const std::string content = OrThrow(fs::ReadFile(file.path));
    lines += fmt::format("{},{},{}\n", file.name, digest::Md5(content), content.size());
  }
  return Reply::Text(200, lines);
}

Reply Asset(const Call& call) {
  const std::string name = call.Text("name");
  if (name == kManifest) return Manifest();
  // The pictures that the service's records name are painted when the folder lacks them.
  const fs::Path folder = DataFolder() / "assets";
  const auto file = fs::Confine(folder, name);
  if (file && !fs::IsFile(*file)) {
    if (auto picture = PaintedPicture(name, call["code"].TextOr())) {
      return Reply::Text(200, std::move(*picture), "application/octet-stream");
    }
  }
  return ServeFile(folder, name);
}

Reply Launcher(const Call& call) {
  return ServeFile(DataFolder() / "launcher" / call.Text("version"), "Launcher.exe");
}

}  // namespace

void AddDownloads(Router& router) {
  router.Add("", {{"GET", "/assets/{name*}", Asset},
                  {"GET", "/worlds/app/launcher/{version}/Launcher.exe", Launcher}});
}

}  // namespace tovimar::local::lumiko::routes
