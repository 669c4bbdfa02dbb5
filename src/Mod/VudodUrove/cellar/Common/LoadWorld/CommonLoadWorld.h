#pragma once

#include <string_view>

#include "Mod/VudodUrove/store/Ids.h"

/// The ways into a world of the platform that is played from its archive, read-only.
namespace tovimar::vudod::CommonLoadWorld {

/// What to do when the project's archive is on this machine already.
enum class RefreshMode {
  /// Use it while its revision is the platform's, and otherwise ask.
  ByRevision,
  /// Always ask.
  Check,
  Never,
  Force,
};

/// Checks the user's access, fetches the archive if need be and starts it. Offline, or when the
/// platform does not answer, it starts the copy of an earlier visit.
void EnterWorldById(ProjectId projectId, RefreshMode mode = RefreshMode::ByRevision);
/// Starts the copy of an earlier visit without any request; false when there was no visit.
bool EnterCacheWorldById(ProjectId projectId);

/// The community world of the signed-in user's place, which is asked for if it is not settled.
void EnterCommunityWorld();
void SelectPlaceAndEnterCommunityWorld();

void EnterCourseWorld(std::string_view aiCourseId, bool preRelease, std::string_view releaseId);
void EnterHomeworkWorld(std::string_view aiHomeworkId, bool preRelease, std::string_view releaseId);

}  // namespace tovimar::vudod::CommonLoadWorld
