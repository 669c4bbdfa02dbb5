/*
 * Parses `/createworld`, asks the service for the user's online world of that name, and then picks
 * a source for the local folder. Provide tries the folder on disk first, then the online world,
 * then a fork, and creates a new world last. Every successful way ends in Finish, which writes the
 * requested attributes to the tag and fires the event. The request is copied into each callback,
 * since the answers may come after Run has returned.
 */
#include "Mod/VudodUrove/command/CreateWorldCommand.h"

#include "Mod/VudodUrove/cellar/Sync/SyncMain.h"
#include "Mod/VudodUrove/command/Fork.h"
#include "Mod/VudodUrove/helper/Feedback.h"
#include "Mod/VudodUrove/service/LocalService.h"
#include "Mod/VudodUrove/service/LocalService/LocalServiceWorld.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "Mod/VudodUrove/service/WevoraService/World.h"
#include "engine/data/Pattern.h"
#include "host/core/CmdParser.h"
#include "host/core/GameLogic.h"
#include "host/world/CreateNewWorld.h"

namespace tovimar::vudod {
namespace {

constexpr char kHelp[] = R"(-name 新世界的名字
-worldGenerator 世界类型
-parentProjectId 父世界的项目ID
-update 存在远程世界时先更新
-fork 从已有的项目创建新世界
-redirectLoadWorld 写入世界标签的跳转命令
/createworld -name "新世界"
/createworld -name "新世界" -worldGenerator tamberlynMini
/createworld -name "新世界" -parentProjectId 888
/createworld -name "新世界" -parentProjectId 888 -update -fork 888 -redirectLoadWorld "/loadworld -s 888")";

struct Request {
  std::string name;
  std::string folder;
  std::string worldGenerator;
  ProjectId parentProjectId = 0;
  bool update = false;
  ProjectId fork = 0;
  /// Nil inside takes the attribute away.
  std::optional<Value> redirectLoadWorld;
};

/// The options count only in the order of the help text.
Result<Request> ReadRequest(std::string_view text) {
  host::CmdParser parser(text);
  const auto takes = [&parser](std::string_view option) {
    // A copy of the parser looks ahead, and the real one moves only on a match, so an absent
    // option costs nothing. In `-name "a" -fork 888 -update`, "update" is looked for while "-fork"
    // is next and is not found; after the fork is read, the trailing "-update" is never looked at.
    if (host::CmdParser(parser).ParseOption() != option) return false;
    return parser.ParseOption().has_value();
  };

  // The name must be quoted and hold at least one character.
  const auto name = takes("name") ? parser.ParseFormated(Pattern("\"([^\"]+)\"")) : std::nullopt;
  if (!name) return Error{L("用法：/createworld -name \"名字\"")};
  const auto folder = DesignHouseFolder(*name);
  if (!folder) return Error{L("不能用作世界的名字：{}", *name)};

  Request request{.name = *name, .folder = *folder};
  if (takes("worldGenerator")) request.worldGenerator = parser.ParseWord().value_or("");
  if (takes("parentProjectId")) request.parentProjectId = parser.ParseInt().value_or(0);
  request.update = takes("update");
  if (takes("fork")) request.fork = parser.ParseInt().value_or(0);
  // The optional is set even if no quoted text follows. It then holds nil, unlike an option that
  // was not given, which leaves the attribute as it is.
  if (takes("redirectLoadWorld"))
    request.redirectLoadWorld.emplace(parser.ParseFormated(Pattern("\"(.*)\"")));
  return request;
}

void Finish(const Request& request, const std::string& worldPath) {
  // Starts from the tag on disk, so attributes the request does not mention survive.
  Record tag = LocalService::GetTag(request.folder);
  if (request.parentProjectId != 0) tag.Set("parentProjectId", request.parentProjectId);
  if (request.redirectLoadWorld) tag.Set("redirectLoadWorld", *request.redirectLoadWorld);
  if (!request.worldGenerator.empty()) tag.Set("world_generator", request.worldGenerator);
  // Without a written tag the event is not fired, so whoever waits for it hears nothing of a
  // half-made world.
  if (const Result<> written = LocalService::SetTag(request.folder, tag); !written) {
    return NoticeFailure(written.Message());
  }
  host::GameLogic::RunCommand("/sendevent createworld_callback " + worldPath);
}

void Provide(const Request& request, const std::optional<OnlineWorld>& online) {
  // Generic because a download answers with a bool and a fork with an optional title; either tests
  // true on success. On failure the event is not fired.
  const auto finishIf = [request](const auto& succeeded) {
    if (succeeded) Finish(request, request.folder);
  };
  if (HasTag(request.folder)) {
    // A world on disk is used as it is unless there is an online one and `-update` was given.
    if (!online || !request.update) return finishIf(true);
    return SyncMain::CheckAndUpdatedByFoldername(request.name, [finishIf] { finishIf(true); });
  }
  if (online) {
    return LocalServiceWorld::DownLoadZipWorld({online->worldName, online->user.username},
                                               online->commitId, request.folder, finishIf);
  }
  if (request.fork != 0) return ForkProject(request.fork, request.folder, request.name, finishIf);

  // The name is also the seed, so the same name and generator start from the same seed again.
  const auto path = host::CreateNewWorld::CreateWorld({.worldname = request.name,
                                                       .title = request.name,
                                                       .worldGenerator = request.worldGenerator,
                                                       .seed = request.name});
  path ? Finish(request, *path) : NoticeFailure(path.Message());
}

// Success means only that the request was read and the lookup begun. Later failures in this file
// are shown by NoticeFailure.
Result<> Run(const host::CommandCall& call) {
  if (!WevoraService::IsSignedIn()) return Error{L("请先登录")};
  const auto request = ReadRequest(call.text);
  if (!request) return request.GetError();
  WevoraServiceWorld::GetMyWorldByWorldName(
      request->name,
      [request = *request](const std::optional<OnlineWorld>& online) { Provide(request, online); },
      [request = *request](const Reply&) { Provide(request, std::nullopt); });
  // The second callback above goes on as if no online world existed, so the command can still use
  // the disk, a fork or a new world.
  return {};
}

}  // namespace

host::SlashCommand CreateWorldCommand() {
  return {.name = "createworld",
          .quickRef = "/createworld [name [parentProjectId [update [fork [redirectLoadWorld]]]]]",
          .desc = L(kHelp),
          .handler = Run};
}

}  // namespace tovimar::vudod
