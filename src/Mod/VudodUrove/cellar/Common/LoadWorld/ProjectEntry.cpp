/*
 * Takes a project id from the request for its detail to the start of its world. Control runs from
 * Start to OnDetail, for a private project through sign-in and CheckMembership, then to Enter,
 * which ends in Load at once or after OfferChoice. With no answer, or offline, a cached archive
 * goes straight to Load. The requests and the choice page hold a shared pointer to the entry, so
 * Start needs an object that a shared_ptr already owns.
 */
#include "Mod/VudodUrove/cellar/Common/LoadWorld/ProjectEntry.h"

#include <algorithm>

#include "Mod/VudodUrove/cellar/Create/Create.h"
#include "Mod/VudodUrove/cellar/LoginModal/LoginModal.h"
#include "Mod/VudodUrove/cellar/MainLogin/MainLogin.h"
#include "Mod/VudodUrove/database/CacheProjectId.h"
#include "Mod/VudodUrove/helper/Feedback.h"
#include "Mod/VudodUrove/helper/Windows.h"
#include "Mod/VudodUrove/service/GitService.h"
#include "Mod/VudodUrove/service/LocalService.h"
#include "Mod/VudodUrove/service/WevoraService/Project.h"
#include "Mod/VudodUrove/store/Keys.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/data/Url.h"
#include "host/core/Options.h"
#include "host/core/Translation.h"
#include "host/ui/PageManager.h"
#include "host/world/DownloadWorld.h"
#include "host/world/Game.h"
#include "host/world/InternetLoadWorld.h"

namespace tovimar::vudod {
namespace {

using CommonLoadWorld::RefreshMode;

constexpr int kPrivate = 1;

// A list that is already open is left alone, since Show would close it and reset its filter.
void ShowWorldList() {
  if (!host::FindPage(Create::kPageName)) Use<Create>().Show();
}

void GiveUp() {
  Use<MainLogin>().Close();
  ShowWorldList();
}

/// Its copy on this machine holds a world whose revision is known; else 0.
std::int64_t LocalRevision(const ProjectArchive& archive) {
  // A package takes its number from the world's record, a plain archive from the zip itself. Enter
  // reads 0 as "unknown", so it never counts as up to date under ByRevision.
  const auto source = archive.FindOnDisk();
  if (!source) return 0;
  return archive.HasPackage() ? archive.GetWorld().revision
                              : LocalService::GetZipRevision(source->GetLocalFileName());
}

}  // namespace

void ProjectEntry::Start() {
  const auto cached = GetCachedArchive(projectId_);
  if (cached && Use<host::Options>().loginmode == host::LoginMode::Offline)
    return Load(*cached, false);

  const Callback<> closeBox = ShowWaitBox(20s);
  const auto self = shared_from_this();
  const auto giveUp = [closeBox] {
    GiveUp();
    closeBox();
  };
  // The timer fires before the wait box's own 20 seconds are over, so silence ends at the world
  // list. The reply stops it first; otherwise the list would open over a project that is already
  // loading.
  silence_ = Timer::After(10s, giveUp);
  const bool asked =
      WevoraServiceProject::GetProject(projectId_, [self, closeBox](const Reply& reply) {
        self->silence_.Stop();
        closeBox();
        self->OnDetail(reply);
      });
  if (!asked) giveUp();
}

void ProjectEntry::OnDetail(const Reply& reply) {
  // Status 0 stands for no answer at all, so a world entered before still opens from its cached
  // record. This has to come before the tests below, which would report the empty reply as an
  // unknown project.
  if (reply.status == 0) {
    if (const auto cached = GetCachedArchive(projectId_)) return Load(*cached, false);
    return NoticeFailure(L("网络环境差，或离线中，请联网后再试（{}）", reply.status));
  }

  const std::string archiveUrl = reply.data["world"]["archiveUrl"].TextOr();
  auto world = WorldOfProject(reply.data);
  if (reply.status == 404 || archiveUrl.empty() || !world) {
    NoticeFailure(L("未找到对应项目信息（项目ID：{}）（URL长度：{}）（ERR：{}）", projectId_,
                    archiveUrl.size(), reply.status),
                  10s);
    return ShowWorldList();
  }
  if (!reply.Ok()) return NoticeFailure(L("服务器维护中（{}）", reply.status));
  if (reply.data["visibility"] != kPrivate) return Enter({projectId_, *world});

  // This world is the one that the archive is built from, so the mark travels with it through
  // Enter and Load and into the cached record.
  world->source.Set("archiveUrl", archiveUrl + "&private=true");
  // The archive is named afterwards, so that its requests carry the token of that sign-in.
  Use<LoginModal>().CheckSignedIn(L("该项目需要登录后访问"),
                                  AfterLogin::WhenSignedIn([self = shared_from_this(), world] {
                                    self->CheckMembership({self->projectId_, *world});
                                  }));
}

void ProjectEntry::CheckMembership(const ProjectArchive& archive) {
  WevoraServiceProject::GetMembers(
      projectId_, [self = shared_from_this(), archive](const Reply& reply) {
        const std::string username = Use<Store>().GetOr(keys::kUsername);
        const auto isUser = [&](const Value& member) { return member["username"] == username; };
        // One member with the stored username is enough. The search comes first, and the refusal
        // is shown only for a reply that really is a list; any other reply ends the entry here
        // without a notice.
        if (std::ranges::any_of(reply.data.Items(), isUser)) return self->Enter(archive);
        if (!reply.data.IsList()) return;
        NoticeFailure(
            L("您未获得该项目的访问权限（项目ID：{}）（用户名：{}）", self->projectId_, username));
      });
}

void ProjectEntry::Enter(const ProjectArchive& archive) {
  // An archive's name holds its commit, so the copy of an earlier visit goes by another.
  const ProjectArchive local =
      archive.FindOnDisk() ? archive : GetCachedArchive(projectId_).value_or(archive);
  // Say the cache names commit A and the platform is at B: B is not on disk, so `local` is A's
  // archive. With neither on disk there is nothing to compare, and the platform's archive is
  // loaded whatever the mode.
  if (mode_ == RefreshMode::Force || !local.FindOnDisk()) return Load(archive, true);
  if (mode_ == RefreshMode::Never) return Load(local, false);

  GitService::GetWorldRevision(
      projectId_, false,
      [=, this, self = shared_from_this(), closeBox = ShowWaitBox()](const auto& answer) {
        closeBox();
        // Without an answer the remote revision is 0. Under ByRevision, local 12 against remote 12
        // opens the copy, and an unknown local revision fetches the archive. 12 against 15, or
        // against 0, asks the user, as every mode left at this point other than ByRevision does.
        const std::int64_t remoteRevision = answer ? answer->revision : 0;
        const std::int64_t localRevision = LocalRevision(local);
        if (mode_ == RefreshMode::ByRevision && localRevision == 0) return Load(archive, true);
        if (mode_ == RefreshMode::ByRevision && localRevision == remoteRevision)
          return Load(local, false);
        OfferChoice(archive, local, remoteRevision);
      });
}

void ProjectEntry::OfferChoice(const ProjectArchive& online, const ProjectArchive& local,
                               std::int64_t remoteRevision) {
  const Record query{{"project_id", projectId_},
                     {"remote_revision", remoteRevision},
                     {"local_revision", LocalRevision(local)},
                     {"world_name", DisplayName(online.GetWorld())}};
  const auto page =
      Utils::ShowWindow({.url = url::WithQuery("(ws)Common/LoadWorld/ProjectIdEnter.html", query),
                         .name = kChoicePageName,
                         .align = gui::Anchor::Fill,
                         .allowDrag = false,
                         .isTopLevel = true,
                         .ifOpen = host::IfOpen::Replace});
  // Any answer but these two just closes the page, and the entry ends with nothing loaded.
  page->On("callback", [=, self = shared_from_this()](Args arguments) {
    page->CloseWindow();
    if (arguments[0] == "local") self->Load(local, false);
    if (arguments[0] == "remote") self->Load(online, true);
  });
}

// Tries one source and calls itself with the next index when that fails. With two sources, a
// failed download at 0 leads to 1, and a failure there to 2, which is past the end and gives up.
void ProjectEntry::Load(const ProjectArchive& archive, bool download, std::size_t sourceIndex) {
  if (sourceIndex >= archive.Sources().size()) return GiveUp();
  const auto onDisk = archive.FindOnDisk();
  // A copy that is gone or holds no world is fetched even when the caller asked for the local one,
  // so `*onDisk` below is read only when it has a value.
  download = download || !onDisk || !HoldsWorld(onDisk->GetLocalFileName());
  const host::RemoteWorld& source = download ? archive.Sources()[sourceIndex] : *onDisk;

  Use<Store>().Set(keys::kOpenWvProjectId, projectId_);
  Use<Store>().Set(keys::kCurrentRemoteFile, source.GetUrl());
  Use<host::DownloadWorld>().ShowPage(source.GetUrl());
  // The capture copies the archive, which the caller's reference may not outlive. A file that
  // arrives but fails its check is not tried from the next source: the user is told, and nothing
  // starts.
  const auto onLoaded = [=, self = shared_from_this()](bool succeeded, const std::string& file) {
    Use<host::DownloadWorld>().Close();
    if (!succeeded) {
      self->Load(archive, true, sourceIndex + 1);
    } else if (CheckDownloadedArchive(self->projectId_, file)) {
      // Only now, so that the cache never names an archive that did not arrive.
      CacheProjectId::SetProjectIdInfo(self->projectId_, archive.GetWorld());
      Use<host::Game>().Start(file);
    }
    return true;
  };
  host::InternetLoadWorld::LoadWorld(
      source, download ? host::RefreshMode::Force : host::RefreshMode::Never, onLoaded);
}

}  // namespace tovimar::vudod
