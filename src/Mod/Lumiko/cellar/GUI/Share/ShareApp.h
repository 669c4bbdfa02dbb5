#pragma once

#include <optional>
#include <string>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// Poster sharing to the phone's social apps, with the click statistics of every step:
/// `Use<ShareApp>()`. A share id is a poster id (a number) or one of "shareskin", "homesocial" and
/// "inviteShare"; a share without one is not counted. On a desktop, where the phone's apps are
/// missing, callers open the notice page instead.
class ShareApp {
 public:
  static constexpr char kPopupUrl[] = "Mod/Lumiko/cellar/GUI/Share/ShareApp.html";
  static constexpr char kPcUrl[] = "Mod/Lumiko/cellar/GUI/Share/SharePC.html";
  static constexpr char pcpopup_path[] = "lumiko/image/textures/share_app/pcpopup.png";
  static constexpr char pccancel_path[] = "lumiko/image/textures/share_app/pccancel.png";

  /// The filters "Mod.Lumiko.ShareApp.<operation>" for the pages of other parts.
  static void Register(Lifetime& owner);

  static std::string GetIconPathStr(std::string_view name);
  /// Fetches the poster for display; `page` is refreshed once it is known.
  void GetPoster(const Value& id, const std::shared_ptr<host::Page>& page = {});
  /// `callbacks` may hold `onStart`, `onResult`, `onError` and `onCancel`, functions without
  /// arguments; a bare function stands for `onResult`.
  void ShareLogic(const std::string& imageUrl, const Value& shareId, const Value& callbacks = {});
  /// Fetches the poster and shares it at once; nothing while a share is under way.
  void fire(const Value& id, const std::shared_ptr<host::Page>& page = {});
  void ShowPage(const Value& id, const std::shared_ptr<host::Page>& page = {});
  /// Under the root UI object, above the popups that stand there.
  void ShowPCPage(int zorder = kPcZOrder);
  /// The events of one share step: phase 1 its start, 2 its result.
  static void GetStatisticData(const Value& shareId, std::string_view event, int phase);

  Value poster_id;
  std::string poster_url;
  bool bShare = false;

 private:
  static constexpr int kPcZOrder = 30;
  void RequestPoster(const Value& id, std::function<void()> then);
  void OpenPopup();

  /// The last poster request failed: the popup says so instead of waiting for it.
  bool posterMissing_ = false;
  /// While the open popup says that its poster did not come.
  api::AskWhileOpen posterAgain_;
  /// Posters asked for and not yet answered: the popup asks again by itself only when none is.
  int posterOnTheWay_ = 0;
  std::optional<AdaptWindow> ui;
  std::optional<AdaptWindow> PCui;
};

/// The older share page, which page files reach as "Mod.Lumiko.SharePage".
class SharePage {
 public:
  static constexpr char kUrl[] = "Mod/Lumiko/cellar/GUI/Share.html";
  void OnInit(const std::shared_ptr<host::Page>& page);
  void OneTimeInit() { is_inited = true; }
  void OnClickBlock(const Value& /*block_id*/) {}
  void ShowPage(bool bShow);

  bool is_inited = false;
  bool bForceHide = false;

 private:
  std::weak_ptr<host::Page> page_;
};

}  // namespace tovimar::lumiko
