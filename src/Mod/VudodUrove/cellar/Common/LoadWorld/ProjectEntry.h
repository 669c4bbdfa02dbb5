#pragma once

#include <cstdint>
#include <memory>

#include "Mod/VudodUrove/cellar/Common/LoadWorld/CommonLoadWorld.h"
#include "Mod/VudodUrove/cellar/Common/LoadWorld/ProjectArchive.h"
#include "engine/runtime/Timer.h"

namespace tovimar::vudod {

/// One entry into a project's world, from the request for its detail to the start of its archive.
/// Whatever it waits for keeps it alive.
class ProjectEntry : public std::enable_shared_from_this<ProjectEntry> {
 public:
  static constexpr char kChoicePageName[] = "ProjectIdEnter";

  ProjectEntry(ProjectId projectId, CommonLoadWorld::RefreshMode mode)
      : projectId_(projectId), mode_(mode) {}

  void Start();

 private:
  void OnDetail(const Reply& reply);
  void CheckMembership(const ProjectArchive& archive);
  /// Decides between the platform's archive and a copy on this machine.
  void Enter(const ProjectArchive& archive);
  void OfferChoice(const ProjectArchive& online, const ProjectArchive& local,
                   std::int64_t remoteRevision);
  void Load(const ProjectArchive& archive, bool download, std::size_t sourceIndex = 0);

  ProjectId projectId_;
  CommonLoadWorld::RefreshMode mode_;
  Timer silence_;
};

}  // namespace tovimar::vudod
