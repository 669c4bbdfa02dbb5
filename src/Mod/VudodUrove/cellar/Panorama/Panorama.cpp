/*
 * Takes the player from a sign-in check to a shared panorama. ShowCreate opens either the share
 * page of an existing panorama or the capture page, whose button leads to StartShooting. That runs
 * the capture command and waits for a text event, after which FinishShooting uploads the pictures
 * and opens the preview. The preview leads on to ShowShare or back to ShowCreate. The single piece
 * of state between these steps is the event subscription, held from the command until the event
 * arrives or the command fails.
 */
#include "Mod/VudodUrove/cellar/Panorama/Panorama.h"

#include "Mod/VudodUrove/cellar/Common/MsgBox/MsgBox.h"
#include "Mod/VudodUrove/cellar/LoginModal/LoginModal.h"
#include "Mod/VudodUrove/cellar/ShareWorld/ShareWorld.h"
#include "Mod/VudodUrove/helper/Feedback.h"
#include "Mod/VudodUrove/helper/Windows.h"
#include "Mod/VudodUrove/service/EventTracking.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "Mod/VudodUrove/service/WevoraService/Panorama.h"
#include "Mod/VudodUrove/service/WevoraService/Project.h"
#include "Mod/VudodUrove/store/Keys.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/gui/Screen.h"
#include "host/code/CodeGlobals.h"
#include "host/core/GameLogic.h"
#include "host/core/Shell.h"
#include "host/entities/Entity.h"
#include "host/entities/EntityManager.h"
#include "host/ui/PageManager.h"

namespace tovimar::vudod {
namespace {

// The nil test comes first because a reply without an owner could otherwise equal a user id that
// is missing from the store as well.
bool IsOwner(const Value& detail) {
  return !detail["userId"].IsNil() && detail["userId"] == Use<Store>().Get(keys::kUserId);
}

std::string ShareUrl() {
  return fmt::format("{}/wx/Pannellum/{}", WevoraService::GetWevoraUrl(), GetEnteredProjectId());
}

void ShowCapturePage() {
  // The page fills the screen, and the scaled size passed with it is 60% of the width and 70% of
  // the height, rounded down: 1920 by 1080 gives 1152 by 756.
  const gui::Size screen = Use<gui::Screen>().GetSize();
  const auto page = Utils::ShowWindow(
      {.url = fmt::format(
           "(ws)Panorama/Create.html?width={}&height={}&scaleWidth={}&scaleHeight={}", screen.width,
           screen.height, std::floor(screen.width * 0.6), std::floor(screen.height * 0.7)),
       .name = Panorama::kCreatePageName,
       .align = gui::Anchor::Fill,
       .allowDrag = false});
  if (page) page->On("start_shooting", [] { Use<Panorama>().StartShooting(); });
}

// Project id 0 means that the world has not been shared yet. The message box then leads to the
// share page, and a successful upload there enters ShowCreate again with the same `force`, now
// with a project to ask about.
void ShowCreateSignedIn(bool force) {
  const ProjectId projectId = GetEnteredProjectId();
  if (projectId == 0) {
    const auto share = [force](host::DialogResult) {
      ShareWorld::Init([force](bool shared) {
        if (shared) Panorama::ShowCreate(force);
      });
    };
    host::ShowMessageBox(
        {.text = L("你还没将你的世界分享至服务器哦，请先将世界分享至服务器，再进行全景图分享"),
         .callback = share});
    return;
  }

  WevoraServiceProject::GetProject(
      projectId, [force, closeBox = ShowWaitBox()](const Reply& reply) {
        closeBox();
        // An existing cube map sends owner and visitor alike to the share page, and ownership just
        // decides on the extra buttons. With `force` this is skipped, so that an owner can shoot
        // again.
        if (!force && !reply.data["extra"]["cubeMap"].Items().empty())
          return Panorama::ShowShare(IsOwner(reply.data));
        if (IsOwner(reply.data)) return ShowCapturePage();
        if (reply.data["userId"].IsNil()) return;
        NoticeFailure(L("这个作品的创建者还没拍摄过全景图哦，暂时无法进行全景图分享。"), 4s);
      });
}

// Works in two steps: the pictures are uploaded, then their addresses are written into the
// project's `extra.cubeMap`, the field that ShowCreateSignedIn tests. `done` hears true after the
// second step, since pictures without that record would not be found.
void UploadAndRecord(ProjectId projectId, const Callback<bool>& done) {
  const auto fail = [done](auto&&...) {
    NoticeFailure(L("上传全景图失败"));
    done(false);
  };
  const auto recorded = [done](const Reply&) {
    Use<EventTrackingService>().Click("click.world.after_upload_panorama");
    done(true);
  };
  const bool started = Use<WevoraServicePanorama>().Upload([=](const auto& addresses) {
    const Record fields{{"extra", Record{{"cubeMap", ToValue(addresses)}}}};
    // The order matters: without addresses the project is left as it is. An update that cannot
    // start counts as a failure too, and `fail` accepts any arguments so that it can also serve as
    // the update's error callback.
    if (!addresses || !WevoraServiceProject::UpdateProject(projectId, fields, recorded, fail))
      fail();
  });
  if (!started) fail();
}

}  // namespace

void Panorama::ShowCreate(bool force) {
  Use<LoginModal>().CheckSignedIn(L("登录后才能分享全景图"),
                                  AfterLogin::WhenSignedIn([force] { ShowCreateSignedIn(force); }));
}

void Panorama::StartShooting() {
  host::Confirm(L("拍摄全景图期间，请勿操作窗口，否则可能导致拍摄失败。"), [this] {
    const auto focus = Use<host::EntityManager>().GetFocus();
    if (!focus) return;
    host::ClosePage(kCreatePageName);
    // Subscribes before the command runs, so that the event cannot arrive unheard. If the command
    // is refused, the subscription is cancelled, or a later event of that name would start an
    // upload.
    afterGeneratePanorama_ = Use<host::CodeGlobals>().RegisterTextEvent(
        "after_generate_panorama", [this](const Value&) { FinishShooting(); });
    const host::BlockPos pos = focus->GetBlockPos();
    if (!host::GameLogic::RunCommand(fmt::format("/panorama {},{},{}", pos.x, pos.y, pos.z))) {
      afterGeneratePanorama_.Cancel();
      NoticeFailure(L("分享失败"));
    }
  });
}

void Panorama::FinishShooting() {
  NoticeSuccess(L("生成全景图完成"));
  // One shooting leads to one upload: a further event must not enter here again.
  afterGeneratePanorama_.Cancel();
  const MessageId box = Use<MsgBox>().Show(
      L("正在上传全景图，请稍候..."),
      {.timeout = 30s, .overtimeMsg = L("分享失败"), .width = 320, .height = 120});
  UploadPanoramaPhoto([box](bool uploaded) {
    Use<MsgBox>().Close(box);
    if (uploaded) ShowPreview();
  });
}

bool Panorama::UploadPanoramaPhoto(Callback<bool> done) {
  const ProjectId projectId = GetEnteredProjectId();
  return WevoraServiceProject::GetProject(projectId, [projectId, done](const Reply& reply) {
    if (reply.Ok() && IsOwner(reply.data)) return UploadAndRecord(projectId, done);
    // Chooses the message: a project that has an id and an owner exists but belongs to someone
    // else, while a failed reply or a missing field is reported as no project.
    const bool exists = reply.Ok() && !reply.data["id"].IsNil() && !reply.data["userId"].IsNil();
    NoticeFailure(exists ? L("此项目不属于你，不能分享") : L("项目不存在"));
    done(false);
  });
}

void Panorama::ShowPreview() {
  const auto page = Utils::ShowWindow(
      {.url = "(ws)Panorama/Preview.html", .name = kPreviewPageName, .width = 500, .height = 653});
  if (!page) return;
  List faces;
  // The pictures are named by their index, from 0.jpg up to one less than the face count, under
  // the service's base path.
  for (std::size_t face = 0; face < WevoraServicePanorama::kFaceCount; ++face) {
    faces.emplace_back(fmt::format("{}{}.jpg", WevoraServicePanorama::GetBasePath(), face));
  }
  page->SetValues({{"shareUrl", ShareUrl()}, {"faces", std::move(faces)}});
  page->SetVisible("panorama_preview", true);
  page->On("open_viewer", [] { Use<host::Shell>().OpenUrl(ShareUrl()); });
  page->On("retake", [page] {
    page->CloseWindow();
    // Forced, because the project has a cube map by now and an unforced call would end at the
    // share page.
    ShowCreate(true);
  });
  page->On("share", [page] {
    page->CloseWindow();
    ShowShare(true);
  });
}

void Panorama::ShowShare(bool withOwnersButtons) {
  const MessageId box = Use<MsgBox>().Show(L("正在生成小程序二维码..."), {.timeout = 8s});
  WevoraServicePanorama::GenerateMiniProgramCode([=](const std::optional<std::string>& code) {
    Use<MsgBox>().Close(box);
    if (!code) return NoticeFailure(L("生成小程序二维码失败"));

    // The window is taller when it has to hold the owner's buttons. The page gets the same number
    // in its address, so the two must stay equal.
    const double height = withOwnersButtons ? 392 : 305;
    const auto page =
        Utils::ShowWindow({.url = fmt::format("(ws)Panorama/Share.html?height={}", height),
                           .name = kSharePageName,
                           .width = 520,
                           .height = height});
    if (!page) return;
    page->SetValues({{"wxacodeUrl", *code}, {"is_owner", withOwnersButtons}});
    page->On("open_viewer", [] { Use<host::Shell>().OpenUrl(ShareUrl()); });
    page->On("retake", [page] {
      page->CloseWindow();
      ShowCreate(true);
    });
  });
}

}  // namespace tovimar::vudod
