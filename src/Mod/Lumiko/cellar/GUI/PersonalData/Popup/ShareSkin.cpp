/*
 * Shows a popup for a skin, or for a list of skins one after another, and shares a picture of it.
 * ShowPage fills the state that Held returns, ShowSkin opens the popup for one item, and ClosePage
 * goes on to the next. ShareSkin first asks the store for a picture under the skin's name and
 * shares its address if it is there; otherwise Upload takes a shot and Store puts it up before it
 * is shared. ShareApp's bShare is raised at the start and lowered on the failure paths here.
 */
#include "Mod/Lumiko/cellar/GUI/PersonalData/Popup/ShareSkin.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "Mod/Lumiko/cellar/GUI/ClickStatistics/ClickStatistics.h"
#include "Mod/Lumiko/cellar/GUI/Share/ShareApp.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "Mod/Lumiko/util/cosv5/COS.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/data/Digest.h"
#include "engine/fs/Files.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/State.h"
#include "engine/runtime/Time.h"
#include "host/core/Filters.h"
#include "host/core/Notices.h"
#include "host/core/Translation.h"
#include "host/online/AssetManifest.h"
#include "host/world/DownloadWorld.h"

namespace tovimar::lumiko::ShareSkin {
namespace {

constexpr char kTag[] = "ShareSkin";
constexpr int kShotWidth = 1920;
constexpr int kShotHeight = 1080;

void Statistic(std::int64_t id, std::int64_t type) {
  ClickStatistics::Track({.track_id = id, .track_scene = 23, .track_type = type});
}

void ShowProgress() {
  auto& progress = Use<host::DownloadWorld>();
  progress.ShowPage("");
  progress.UpdateProgressText(host::L("正在准备分享, 请稍后..."));
}

void CloseProgress() { Use<host::DownloadWorld>().Close(); }

/// The public address with a suffix of the minute, so that a phone's cache of an older picture
/// of the same name is passed by.
std::string Address(const std::string& cdn) {
  // Shares at 14:05 and 14:06 get different addresses, while two within the same minute get the
  // same one.
  return fmt::format("{}?update={}", cdn, FormatTime("%Y%m%d%H%M", ToLocalTime(UnixTime())));
}

void Share(const std::string& address, const Value& shareFrom) {
  // A source that reads as a number but not as an integer is cut to its whole part; one that is
  // neither counts as 0.
  const std::int64_t from = shareFrom.ToInteger().value_or(shareFrom.ToNumber().value_or(0));
  Use<ShareApp>().ShareLogic(address, "shareskin", Record{{"onResult", MakeFunction([from] {
                                                             if (from == kFromPersonalCentre)
                                                               Statistic(150, 1);
                                                             if (from == kFromObtained)
                                                               Statistic(149, 1);
                                                           })}});
}

/// Two frames at once, so that hidden controls are gone, then the design canvas that the popup
/// is drawn on, at 1920 x 1080. On a screen of another shape the canvas is the part of it that the
/// pages are laid out in: that part is taken, so that the picture keeps the popup's shape.
bool TakeShot(const std::string& path) {
  gui::Screen& screen = Use<gui::Screen>();
  for (int frame = 0; frame < 2; ++frame) {
    screen.Invalidate();
    screen.Frame();
  }
  const gui::Image& frame = screen.Frame();
  if (frame.IsEmpty()) return false;
  const gui::Size scale =
      DesignScale({static_cast<double>(frame.Width()), static_cast<double>(frame.Height())});
  // The minimum keeps rounding from asking for more than the frame has, which would make the crop
  // offset negative. With a scale of 1, a frame 2560 wide is cut to 1920, starting at x = 320.
  const int width =
      std::min(frame.Width(), static_cast<int>(std::lround(kShotWidth * scale.width)));
  const int height =
      std::min(frame.Height(), static_cast<int>(std::lround(kShotHeight * scale.height)));
  gui::Image canvas = width == frame.Width() && height == frame.Height()
                          ? frame
                          : frame.Cropped((frame.Width() - width) / 2,
                                          (frame.Height() - height) / 2, width, height);
  // Whatever the screen's size, the saved picture comes out at 1920 x 1080.
  if (canvas.Width() != kShotWidth || canvas.Height() != kShotHeight) {
    canvas = canvas.Resized(kShotWidth, kShotHeight);
  }
  return static_cast<bool>(canvas.Save(path)) && fs::Exists(path);
}

void SetNodesShown(const std::vector<std::string>& nodes, bool shown) {
  // The window is looked up at each call, since the second one comes from the queue, when the
  // popup may be closed already; without a page nothing is done.
  const auto& window = Held().ShareSkinPage;
  const auto page = window ? window->GetPage() : nullptr;
  if (!page) return;
  for (const std::string& node : nodes) page->SetVisible(node, shown);
}

void Store(cosv5::COS& client, const std::string& name, const Value& shareFrom,
           const std::string& path) {
  ShowProgress();
  client.PutObject({.FilePath = path, .Key = name, .Prefix = kPrefix},
                   [shareFrom](const cosv5::PutResult& put, const cosv5::CosResponse& response) {
                     CloseProgress();
                     if (response.status != 200) {
                       log::Warn(kTag, "the skin's picture was not stored: {}", response.status);
                       // Unless this is lowered, ShareSkin turns away the next attempt.
                       Use<ShareApp>().bShare = false;
                       return;
                     }
                     Share(Address(put.cdn), shareFrom);
                   });
}

/// The picture is taken once the pages have drawn what was hidden: their updates are queued
/// behind the change, so the shot waits for two turns of the queue.
void Upload(cosv5::COS& client, const std::string& name, const Value& shareFrom,
            const std::vector<std::string>& nodes) {
  // The progress page has to be gone before the shot, or it would be in the picture. Store opens
  // it again for the upload.
  CloseProgress();
  SetNodesShown(nodes, false);
  const std::string path = LocalPicture(Held().shareId);
  // The client is captured by reference and must outlive both turns; it is the singleton that
  // ShareSkin fetched.
  Post([&client, name, shareFrom, nodes, path] {
    Post([&client, name, shareFrom, nodes, path] {
      const bool shot = TakeShot(path);
      // Done before the result is looked at, so that a failed shot also brings the hidden nodes
      // back.
      SetNodesShown(nodes, true);
      if (!shot) {
        Utils::Toast("shot failed", host::kNoticeRed);
        Use<ShareApp>().bShare = false;
        return;
      }
      Store(client, name, shareFrom, path);
    });
  });
}

}  // namespace

Fields& Held() { return Use<Fields>(); }

// The id becomes part of a file name and an object name, so slashes and dots are replaced: "a/b.x"
// gives "a_b_x". An item without a path is known by the digest of its name, and one with neither
// gets an empty id.
std::string ShareIdOf(const Value& item) {
  const std::string path = item["item_path"].TextOr();
  if (!path.empty()) return text::ReplaceAll(text::ReplaceAll(path, "/", "_"), ".", "_");
  const std::string name = item["item_name"].TextOr();
  return name.empty() ? std::string() : "name_" + digest::Md5(name);
}

std::string ObjectName(const std::string& shareId) { return fmt::format("skin{}.jpg", shareId); }

// The folder is brought to forward slashes with exactly one added at the end if it has none, so
// "D:\data" and the id "a_b_x" give "D:/data/SkinShots/skina_b_x.jpg".
std::string LocalPicture(const std::string& shareId) {
  std::string folder = text::ReplaceAll(host::GetCurrentRedistFolder().string(), "\\", "/");
  if (!folder.ends_with('/')) folder += '/';
  return fmt::format("{}SkinShots/skin{}.jpg", folder, shareId);
}

void ShowPage(const Value& list, const Value& share_from) {
  Fields& held = Held();
  held.list = list.IsList() ? list.Items() : List{};
  held.length = static_cast<std::int64_t>(held.list.size());
  // curLen is the position, from 1, of the next skin to show; ShowSkin raises it when it opens
  // one. For two skins it goes from 1 to 2 with the first popup and to 3 with the second.
  held.curLen = 1;
  held.shareFrom = share_from;
  if (!held.list.empty()) ShowSkin(held.list.front(), share_from);
}

void ShowSkin(const Value& item, const Value& share_from) {
  Statistic(31, 0);
  Fields& held = Held();
  held.item = item;
  held.shareId = ShareIdOf(item);
  held.shareFrom = share_from;
  held.curLen += 1;
  // The field is emptied before the window closes, so code that the closing runs finds no popup
  // held.
  if (held.ShareSkinPage) std::exchange(held.ShareSkinPage, std::nullopt)->CloseWindow();
  ShowRecord record = ShowRecord::FullCanvas(
      fmt::format("{}?share_from={}", kPage, share_from.ToString()), kZOrder, "ShareSkin");
  record.rootParent = true;
  held.ShareSkinPage = AdaptWindow::QuickWindow(record);
  const auto page = held.ShareSkinPage->GetPage();
  if (!page) return;
  const std::string name = item["item_name"].TextOr(item["kelv_name"].TextOr());
  page->SetValue("skin_name", name);
  page->SetValue("skin_path", item["item_path"].TextOr());
  page->SetValue("popup_title", share_from.ToInteger() == kFromPersonalCentre
                                    ? host::L("分享我的皮肤")
                                    : host::L("恭喜获得新皮肤"));
  held.preview.LoadAsset(page, item["item_path"].TextOr());
  // The node named here is hidden during the shot, which keeps the buttons out of the picture.
  page->On("share_skin", [share_from] { ShareSkin(share_from, {"skin_buttons"}); });
  page->On("close_share_skin", [] { ClosePage(); });
}

void ClosePage() {
  Fields& held = Held();
  if (held.ShareSkinPage) std::exchange(held.ShareSkinPage, std::nullopt)->CloseWindow();
  // With two skins, closing the first finds curLen at 2 and shows list[1]; closing the second
  // finds 3 and ends the run. An empty list has length 0 and never gets past this test, as curLen
  // starts at 1.
  if (held.curLen <= held.length) {
    ShowSkin(held.list[static_cast<std::size_t>(held.curLen - 1)], held.shareFrom);
  }
}

void ShareSkin(const Value& share_from, const std::vector<std::string>& nodes) {
  ShareApp& share = Use<ShareApp>();
  // Above the popup, which stands under the root UI object.
  if (!GetEnvironment().IsPhone()) return share.ShowPCPage(40);
  // A press while a share is under way does nothing, so one shot and one upload run at a time.
  if (share.bShare) return;
  share.bShare = true;
  ShowProgress();
  cosv5::COS* client = cosv5::COS::GetSingleton();
  if (!client) {
    CloseProgress();
    share.bShare = false;
    return;
  }
  const std::string name = ObjectName(Held().shareId);
  client->HeadObject({.Key = name, .Prefix = kPrefix},
                     [client, name, share_from, nodes](const cosv5::HeadResult& head,
                                                       const cosv5::CosResponse& response) {
                       // A stored picture is shared without a new shot. Any other status, not only
                       // that of a missing object, leads to a new shot and upload.
                       if (response.status == 200) {
                         Share(Address(head.cdn), share_from);
                         return CloseProgress();
                       }
                       Upload(*client, name, share_from, nodes);
                     });
}

// The registration is handed to owner to keep. The filter's first argument is the list of skins,
// the second the source that picks the popup's title and the statistic.
void Register(Lifetime& owner) {
  owner.Keep(Use<host::Filters>().AddFilter("Mod.Lumiko.ShareSkin.ShowPage", [](Args arguments) {
    ShowPage(arguments[0], arguments[1]);
  }));
}

}  // namespace tovimar::lumiko::ShareSkin
