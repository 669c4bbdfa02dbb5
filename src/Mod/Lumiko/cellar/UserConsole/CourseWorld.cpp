#include "Mod/Lumiko/cellar/UserConsole/CourseWorld.h"

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/api/Lumiko/Worlds.h"
#include "Mod/Lumiko/cellar/Common/MsgBox/MsgBox.h"
#include "Mod/Lumiko/cellar/GUI/Home/HomeManage.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/core/Log.h"
#include "engine/fs/Files.h"
#include "engine/fs/Zip.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "host/core/GameMode.h"
#include "host/core/Notices.h"
#include "host/core/Translation.h"
#include "host/world/Game.h"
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
  runtime.isLoadingCourse = false;
  if (!runtime.Coursewares.IsRecord()) return;
  if (const auto text = ReadWorldFile(kConfigFile)) {
    runtime.Coursewares.Set("config", *text);
    log::Info(kTag, "read {} of the course world", kConfigFile);
  }
  // The host opens every world for building; a course is played, whatever mode the world before
  // it was left in. A home sets its own mode, and a live lesson keeps the room's.
  if (!Use<HomeManage>().IsHome() && !runtime.isLiveLesson && Use<host::GameMode>().IsEditor()) {
    host::GameLogic::RunCommand("/mode game");
  }
}

/// The load that `/loadworld` asked for ends here: whoever waits for the world learns that it is
/// not coming, and the person stays in the world that is open.
void LoadFailed(const std::string& reason) {
  log::Warn(kTag, "{}", reason);
  Use<host::Game>().loadFailed.Emit(reason);
}

}  // namespace

bool HandleWorldId(std::optional<std::int64_t> projectId) {
  if (!projectId) return false;
  if (*projectId == kMyHomeWorld) {
    Use<HomeManage>().GetHomeWorld();
    return true;
  }
  // Asked for again by itself while the service is away, the world tells nothing new when it
  // still cannot be had; whoever waits for it still learns of the failure.
  const bool quiet = api::AskedByNoOne();
  const auto refused = [quiet](const LumikoBaseApi::Reply& reply) {
    const std::string reason = reply.status == 401 ? L("请先登录") : L("获取世界失败");
    // In the place of the request's own notice that the service could not be reached: one
    // failure, one notice.
    if (!quiet || (reply.status != 0 && reply.status < 500)) {
      api::ToastFailure(reason, host::kNoticeRed);
    }
    LoadFailed(reason);
  };
  return LumikoWorldsApi::GetByWevoraProjectId(
      *projectId,
      [refused](const LumikoBaseApi::Reply& reply) {
        const Value& course = reply.data["data"];
        const auto address = course["world"].ToText();
        // The world that stays must keep reporting under its own course.
        if (!address || address->empty()) return refused(reply);
        SystemLumiko& runtime = Use<SystemLumiko>();
        // Asked twice, by a second click say, the course already on its way is the one entered.
        if (runtime.isLoadingCourse && runtime.Coursewares == course) return;
        Value before = std::exchange(runtime.Coursewares, course);
        runtime.isLoadingCourse = true;
        // A course that cannot be fetched loads no world: the one open keeps its own record.
        const auto unavailable = [course, before = std::move(before)] {
          SystemLumiko& now = Use<SystemLumiko>();
          if (now.Coursewares != course) return;
          now.Coursewares = before;
          now.isLoadingCourse = false;
          LoadFailed(L("获取世界失败"));
        };
        if (auto entered = host::InternetLoadWorld::GotoUrl(*address, unavailable); !entered) {
          runtime.Coursewares = Value();
          runtime.isLoadingCourse = false;
          log::Warn(kTag, "the course world could not be entered: {}", entered.Message());
          Use<MsgBox>().Dialog(L("无效的世界文件"), {}, {});
          LoadFailed(L("无效的世界文件"));
        }
      },
      refused);
}

void Init(Lifetime& owner) {
  owner.Keep(Use<host::Filters>().AddFilter("OnWorldLoaded", OnWorldLoaded));
  owner.Keep(Use<host::Game>().loadFailed.Connect(
      [](const std::string&) { Use<SystemLumiko>().isLoadingCourse = false; }));
}

void OnWorldLeft() {
  SystemLumiko& runtime = Use<SystemLumiko>();
  if (runtime.isLoadingCourse || runtime.Coursewares.IsNil()) return;
  runtime.Coursewares = Value();
  log::Info(kTag, "the course record went with its world");
}

}  // namespace tovimar::lumiko::CourseWorld
