#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// A parent's WeChat bound to the child's account through a QR code that the parent scans:
/// `Use<Eldership>()`. The client learns of a binding only when it asks for the status.
class Eldership {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/Eldership/Eldership.html";
  static constexpr char kBindPage[] = "Mod/Lumiko/cellar/GUI/Eldership/EldershipBind.html";
  static constexpr char kUnbindPage[] = "Mod/Lumiko/cellar/GUI/Eldership/EldershipUnbind.html";
  static constexpr char kAwardPage[] = "Mod/Lumiko/cellar/GUI/Eldership/EldershipAward.html";
  static constexpr char kChangePage[] = "Mod/Lumiko/cellar/GUI/Eldership/EldershipChange.html";
  static constexpr char kIconPng[] = "lumiko/image/textures/eldership/eldership.png";
  static constexpr int kQrSlot = 8;
  /// The plain white square that the code's slot shows until a code comes.
  static constexpr int kBlankSlot = 4;

  struct Icon {
    std::string url;
    std::optional<gui::Rect> rect;
  };

  Eldership();
  /// The HUD's parent button opens the page, for as long as `owner` lives.
  static void Init(Lifetime& owner);

  /// "url#left top width height", or the url alone; "" for an unknown id.
  std::string GetEldershipIconHTMLStr(const Value& id) const;
  /// Asks the service and shows its answer on every page that tells of the parent: the parent
  /// page, the settings and the HUD's dot. `scanned` is the code page's "我已扫码": a parent other
  /// than `parentBefore`, the one bound as that page opened, closes it, and none says so.
  void GetBindStatus(bool scanned = false, const Value& parentBefore = {});
  void GetQR();
  void GetChangeQR();
  void Unbind();
  void Polling() {}
  void ShowPage(std::optional<int> zorder = {});
  void ShowBindPage();
  void ShowUnbindPage();
  /// What binding gives, as the service describes it.
  void ShowAwardPage();
  /// The code with which another parent takes the place of the bound one.
  void ShowChangePage();

  /// No binding status has come for this user, so whether a parent is bound is not known.
  bool StatusMissing() const { return statusMissing_; }
  /// Forgets the codes and the parent of the child before when another has signed in: a code
  /// binds whoever scans it to the child who asked for it. The pages then tell what they tell
  /// before any answer, until this child's come.
  void FollowUser();

  std::vector<Icon> iconData;
  std::string ChangeQR;
  std::optional<int> zorder;
  AdaptWindow ui;

 private:
  void FetchQr(const std::string& path, bool withScene, bool intoSlot);
  /// Every page of the module that is open.
  void Fill() const;
  static void Fill(const AdaptWindow& window);
  AdaptWindow Open(const char* url, int order, const char* name, gui::Rect rect = kCanvas);

  static constexpr gui::Rect kCanvas{-960, -540, 1920, 1080};

  /// The pages opened, each kind's last, by name; `ui` is the latest of them.
  std::vector<std::pair<std::string, AdaptWindow>> windows_;
  /// The last read of the binding status did not come, and none had come for this user before.
  bool statusMissing_ = false;
  /// While a page says that the binding did not come.
  api::AskWhileOpen statusAgain_;
  /// Reads of the status not yet answered: the pages ask again by themselves only when none is.
  int statusOnTheWay_ = 0;
  /// The user whose binding status was last read.
  std::optional<std::int64_t> readFor_;
  /// The user whose codes and parent the pages hold.
  std::optional<std::int64_t> heldFor_;
  /// Whether the last request for the binding code, or for the code that changes the parent,
  /// came back without one.
  bool qrFailed_ = false;
  bool changeQrFailed_ = false;
  Lifetime lifetime_;
};

/// The prompt that sends a child to the parent page, with the caller's texts:
/// `Use<EldershipTips>()`.
class EldershipTips {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/Eldership/EditNameEldershipTips.html";

  void ShowEditNameTips();
  void OnSureBtnClicked();
  void OnCancelBtnClicked();

  AdaptWindow ui;
  std::string title;
  std::string desc;
};

}  // namespace tovimar::lumiko
