#include "Mod/Lumiko/cellar/UserConsole/CourseWorld.h"

#include "Mod/Lumiko/api/Lumiko/Worlds.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/core/Log.h"
#include "engine/fs/Files.h"
#include "engine/fs/Zip.h"
#include "host/core/Filters.h"
#include "host/core/Notices.h"
#include "host/world/InternetLoadWorld.h"
#include "host/world/WorldCommon.h"

namespace tovimar::lumiko::CourseWorld {
namespace {

constexpr char kTag[] = "CourseWorld";
constexpr char kConfigFile[] = "config/config.txt";

/// The file of the open world, which may still be its archive with the world in one folder.
std::optional<std::string> ReadWorldFile(std::string_view name) {
  const fs::Path world = Use<host::WorldCommon>().GetWorldPath();
  if (world.extension() != ".zip") {
    auto text = fs::ReadFile(world / name);
    return text ? std::optional(*text) : std::nullopt;
  }
  auto archive = zip::Reader::Open(world);
  if (!archive) return std::nullopt;
  for (const zip::Entry& entry : archive->Entries()) {
    const std::string_view path = entry.name;
    const std::size_t slash = path.find('/');
    if (path != name && (slash == std::string_view::npos || path.substr(slash + 1) != name)) {
      continue;
    }
    auto text = archive->Read(entry);
    return text ? std::optional(*text) : std::nullopt;
  }
  return std::nullopt;
}

void OnWorldLoaded() {
  SystemLumiko& runtime = Use<SystemLumiko>();
  if (!runtime.Coursewares.IsRecord()) return;
  if (const auto text = ReadWorldFile(kConfigFile)) {
    runtime.Coursewares.Set("config", *text);
    log::Info(kTag, "read {} of the course world", kConfigFile);
  }
}

}  // namespace

void HandleWorldId(std::int64_t projectId) {
  LumikoWorldsApi::GetByWevoraProjectId(
      projectId,
      [](const LumikoBaseApi::Reply& reply) {
        const Value& course = reply.data["data"];
        const std::string address = course["world"].TextOr();
        SystemLumiko& runtime = Use<SystemLumiko>();
        runtime.Coursewares = course;
        if (auto entered = host::InternetLoadWorld::GotoUrl(address); !entered) {
          runtime.Coursewares = Value();
          Use<host::Notices>().Show({.text = entered.Message(), .color = host::kNoticeRed});
        }
      },
      [](const LumikoBaseApi::Reply& reply) {
        Use<host::Notices>().Show(
            {.text = reply.data["message"].TextOr("世界不存在"), .color = host::kNoticeRed});
      });
}

void Init(Lifetime& owner) {
  owner.Keep(Use<host::Filters>().AddFilter("OnWorldLoaded", OnWorldLoaded));
}

}  // namespace tovimar::lumiko::CourseWorld
