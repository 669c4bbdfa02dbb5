#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/VudodUrove/service/WevoraService/Project.h"
#include "engine/core/Value.h"

/// The online platform's projects, reached from the education client through the world-sharing
/// client's API modules. An operation that needs a signed-in platform user answers false, sends
/// nothing and calls nothing back without one. Callbacks get the answer's data and its status.
namespace tovimar::lumiko::WevoraServiceProject {

using Answer = std::function<void(const Value& data, int status)>;

/// On success and on failure.
bool CreateProject(std::string_view foldername, Answer callback);
/// On success only.
bool UpdateProject(const Value& wvProjectId, const Record& params, Answer callback);
/// On success only. `noTryStatus` lists the statuses that are not retried.
bool GetProject(const Value& wvProjectId, Answer callback, std::vector<int> noTryStatus = {});
/// On success and on failure.
bool GetMembers(const Value& pid, Answer callback);
/// Calls back with the project id of the first joined world of that name that is the user's own
/// (`shared` false) or another's (`shared` true), and puts it into the current world; nil when
/// none matches or it has no project.
bool GetProjectIdByWorldName(std::string_view foldername, bool shared,
                             std::function<void(const Value& projectId)> callback);
/// The start-up link's id, else the opened project's, else the loaded world's; nil without one.
Value GetProjectId();
/// The quoted `wvProjectId` of the "tovimar://" link that started the client: the platform
/// client's reading. NOLINTNEXTLINE(misc-unused-using-decls)
using vudod::WevoraServiceProject::GetProjectFromUrlProtocol;
void Visit(const Value& pid);
/// On success only.
bool RemoveProject(const Value& wvProjectId, Answer callback);

/// Whether a joined world is the signed-in user's own.
bool IsOwn(const Value& world);

}  // namespace tovimar::lumiko::WevoraServiceProject
