#pragma once

#include <string>
#include <vector>

#include "Mod/VudodUrove/config/Config.h"
#include "Mod/VudodUrove/store/Ids.h"

/// The platform's addresses in the current environment, and small facts about user and world.
namespace tovimar::vudod::WevoraService {

/// The environment's name.
std::string GetEnv();
std::string GetWevoraUrl();
std::string GetCoreApi();
std::string GetApiCdnApi();
std::string GetLessonApi();

struct ServerChoice {
  /// The environment's name.
  std::string value;
  std::string text;
  bool selected = false;
};

/// What the sign-in page offers: production, and when debugging the other three as well.
std::vector<ServerChoice> GetServerList();

bool IsSignedIn();
/// "" when there is none.
std::string GetToken();
/// What follows "tovimar://" in the link that started the application, decoded; "" for none.
std::string GetUrlProtocol();

/// The web page of the selected world's project; "" when it has none.
std::string GetShareUrl();
std::string GetProjectUrl(ProjectId projectId);
/// Records the selected world's commit and owner in its folder. False when the world has no
/// commit or the folder cannot be written.
bool SetCurrentCommitId();

}  // namespace tovimar::vudod::WevoraService
