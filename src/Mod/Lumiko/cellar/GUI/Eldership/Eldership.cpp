#include "Mod/Lumiko/cellar/GUI/Eldership/Eldership.h"

#include <algorithm>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/ClickStatistics/ClickStatistics.h"
#include "Mod/Lumiko/cellar/GUI/UserInfo.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/data/Url.h"
#include "host/core/Filters.h"
#include "host/core/Translation.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "Eldership";
constexpr char kHud[] = "Mod/Lumiko/cellar/Common/TouchMiniButtons/Main";
constexpr char kUnbound[] = "未绑定微信";

void Toast(std::string text, std::string_view color = "255 0 0") {
  Utils::Toast(std::move(text), std::string(color));
}

void NetworkToast(const Value& answer) {
  Toast(answer["message"].ToText().value_or(L(api::kUnreachableNotice)));
}

/// A request without an answer, or with a fault of the server, has told the child in its own
/// notice, which says the same; a refusal is told here, in the service's words.
void Refused(const api::Response& answer) {
  if (answer.status == 0 || answer.status >= 500) return;
  NetworkToast(answer.data);
}

/// The HUD's left column, reopened while it is open so that the parent button's dot follows.
void RefreshHudLeft() {
  if (!Use<host::Filters>().HasFilter(kHud)) return;
  const Value hud = host::ApplyFilters(kHud);
  if (hud["show_common_left_ui"].IsFunction()) hud["show_common_left_ui"].Call();
}

/// The parent's WeChat id in the user record and in the store's copy of it, which the HUD, the
/// skins and the lessons read.
void SetWechatId(const Value& id) {
  if (const auto& info = Use<host::UserRecord>().info) info->Set("user_wechat_id", id);
  Store& store = Use<Store>();
  Value record = store.Get(keys::kUserInfo);
  if (!record.IsRecord()) return;
  record.Set("user_wechat_id", id);
  store.Set(keys::kUserInfo, std::move(record));
}

/// The parent's WeChat id that the user record holds, nil while none is bound.
Value WechatId() {
  const auto& info = Use<host::UserRecord>().info;
  return info ? (*info)["user_wechat_id"] : Value();
}

/// The ticket must be one of the pieces of the address between its "=" signs.
bool CarriesTicket(std::string_view address, std::string_view ticket) {
  for (const std::string& piece : text::Split(address, "=")) {
    if (piece == ticket) return true;
  }
  return false;
}

}  // namespace

Eldership::Eldership()
    : iconData{{kIconPng, gui::Rect{40, 44, 107, 129}},  {kIconPng, gui::Rect{175, 47, 84, 86}},
               {kIconPng, gui::Rect{304, 46, 113, 71}},  {kIconPng, gui::Rect{470, 29, 122, 123}},
               {kIconPng, gui::Rect{647, 45, 67, 85}},   {kIconPng, gui::Rect{775, 44, 75, 89}},
               {kIconPng, gui::Rect{908, 46, 73, 81}},   {kIconPng, gui::Rect{470, 29, 122, 123}},
               {kIconPng, gui::Rect{368, 278, 245, 86}}, {kIconPng, gui::Rect{694, 278, 245, 86}}} {
  UserInfoPage& info = Use<UserInfoPage>();
  info.is_bind = 0;
  info.eldership = L(kUnbound);
}

void Eldership::Init(Lifetime& owner) {
  host::Filters& filters = Use<host::Filters>();
  owner.Keep(
      filters.AddFilter("Mod.Lumiko.HUD.ClickEldership", [] { Use<Eldership>().ShowPage(); }));
  // Callers set the texts first.
  owner.Keep(filters.AddFilter("Mod.Lumiko.EldershipTips.ShowEditNameTips", [](Args arguments) {
    EldershipTips& tips = Use<EldershipTips>();
    tips.title = arguments[0].TextOr(tips.title);
    tips.desc = arguments[1].TextOr(tips.desc);
    tips.ShowEditNameTips();
  }));
}

std::string Eldership::GetEldershipIconHTMLStr(const Value& id) const {
  const auto index = id.ToInteger();
  if (!index || *index < 1 || *index > static_cast<std::int64_t>(iconData.size())) return {};
  const Icon& icon = iconData[static_cast<std::size_t>(*index - 1)];
  if (!icon.rect) return icon.url;
  return fmt::format("{}#{} {} {} {}", icon.url, icon.rect->x, icon.rect->y, icon.rect->width,
                     icon.rect->height);
}

void Eldership::FollowUser() {
  const auto user = Use<host::UserRecord>().id;
  if (user == heldFor_) return;
  heldFor_ = user;
  UserInfoPage& info = Use<UserInfoPage>();
  info.is_bind = 0;
  info.eldership = L(kUnbound);
  info.wechat_bind_reward = Value();
  iconData[kQrSlot - 1] = iconData[kBlankSlot - 1];
  ChangeQR.clear();
  qrFailed_ = changeQrFailed_ = false;
  // The status read for him before is forgotten with it: until one comes, his binding is not
  // known, whoever was signed in between.
  statusMissing_ = false;
  statusAgain_.Stop();
  readFor_.reset();
  Fill();
}

void Eldership::GetBindStatus(bool scanned, const Value& parentBefore) {
  FollowUser();
  ++statusOnTheWay_;
  api::Send({.url = "/users/bind-status"},
            lifetime_.Bind([this, scanned, parentBefore](const api::Response& answer) {
              --statusOnTheWay_;
              // The parent of a child who has signed out since is not the next child's.
              if (!api::ForTheSignedInUser(answer)) return;
              if (answer.status != 200) {
                // Without a status read for this user, the pages say that the binding is not
                // known rather than that none is bound; one read before stays what they tell.
                statusMissing_ = readFor_ != Use<host::UserRecord>().id;
                // The pages that say so, and the settings popup, bring it once the service is
                // back.
                if (statusMissing_ && (answer.status == 0 || answer.status >= 500)) {
                  statusAgain_.Start(
                      [this] {
                        const auto& settings = Use<UserInfoPage>().ShowSettingPopupUI;
                        return statusMissing_ &&
                               ((settings && settings->IsVisible()) ||
                                std::ranges::any_of(windows_, [](const auto& kept) {
                                  return kept.second.IsVisible();
                                }));
                      },
                      [this] {
                        if (statusOnTheWay_ == 0) GetBindStatus();
                      });
                }
                Fill();
                if (const auto& settings = Use<UserInfoPage>().ShowSettingPopupUI) {
                  settings->Refresh();
                }
                if (answer.data["code"] == Value(400) || scanned) return Refused(answer);
                return log::Warn(kTag, "the binding status could not be read: {}", answer.status);
              }
              statusMissing_ = false;
              statusAgain_.Stop();
              readFor_ = Use<host::UserRecord>().id;
              const Value& data = answer.data["data"];
              UserInfoPage& info = Use<UserInfoPage>();
              const bool bound = data["bind_status"].IsTruthy() && data["bind_status"] != Value(0);
              if (bound) {
                info.is_bind = 1;
                info.eldership = data["user_wechat"]["wechat_nickname"].TextOr();
                SetWechatId(data["user_wechat"]["id"]);
              } else {
                info.is_bind = 0;
                info.eldership = L(kUnbound);
                SetWechatId({});
              }
              info.wechat_bind_reward = data["wechat_bind_reward"];
              // A new parent takes the dot away; without one the HUD stays as it is.
              if (bound) RefreshHudLeft();
              if (info.ShowSettingPopupUI) info.ShowSettingPopupUI->Refresh();
              if (scanned) {
                // Measured against the parent of the page's opening, not of the last answer: a
                // second press answered after the first has bound him is no scan still missing.
                if (bound && data["user_wechat"]["id"] != parentBefore) {
                  // The code has done its work.
                  for (const char* page : {"EldershipBind", "EldershipChange"}) {
                    const auto kept =
                        std::ranges::find(windows_, page, &decltype(windows_)::value_type::first);
                    if (kept != windows_.end()) kept->second.CloseWindow();
                  }
                } else {
                  Toast(L("家长还没有扫码，扫码后再点我已扫码"));
                }
              }
              Fill();
            }));
}

void Eldership::FetchQr(const std::string& path, bool withScene, bool intoSlot) {
  FollowUser();
  SystemLumiko& runtime = Use<SystemLumiko>();
  std::string address = path;
  if (withScene && !runtime.WechatSceneId.IsNil()) {
    address = url::WithQuery(path, {{"scene_id", runtime.WechatSceneId}});
  }
  api::Send({.url = address},
            lifetime_.Bind([this, withScene, intoSlot](const api::Response& answer) {
              // A code asked for one who has signed out since binds to him: the next child's
              // parent who scanned it would be bound to the child before.
              if (!api::ForTheSignedInUser(answer)) return;
              bool& failed = intoSlot ? qrFailed_ : changeQrFailed_;
              // The page says that its code did not come, rather than show an empty square.
              const auto fail = [&] {
                failed = true;
                Fill();
              };
              if (answer.status != 200) {
                fail();
                return Refused(answer);
              }
              const std::string qr = answer.data["data"]["qr_code_url"].TextOr();
              const std::string ticket = answer.data["data"]["ticket"].TextOr();
              if (ticket.empty() || !CarriesTicket(qr, ticket)) {
                fail();
                return NetworkToast(Value());
              }
              failed = false;
              if (withScene) Use<SystemLumiko>().WechatSceneId = Value();
              if (intoSlot) {
                iconData[kQrSlot - 1] = {qr, std::nullopt};
              } else {
                ChangeQR = qr;
              }
              Fill();
            }));
}

void Eldership::GetQR() { FetchQr("/users/bind-qr-code", true, true); }

void Eldership::GetChangeQR() { FetchQr("/users/replace-bind-qr-code", false, false); }

void Eldership::Unbind() {
  api::Send({.method = "PUT", .url = "/users/unbind"},
            lifetime_.Bind([this](const api::Response& answer) {
              if (!api::ForTheSignedInUser(answer)) return;
              if (answer.status != 200) return Refused(answer);
              SetWechatId({});
              Toast(L("解绑成功"), "0 255 0");
              // The skins that need a bound parent are not the player's any more.
              if (Use<host::Filters>().HasFilter("Mod.Lumiko.SkinPageV1.FallBackToAvailable")) {
                host::ApplyFilters("Mod.Lumiko.SkinPageV1.FallBackToAvailable");
              }
              RefreshHudLeft();
              // The pages name no parent that the service no longer holds.
              GetBindStatus();
            }));
}

AdaptWindow Eldership::Open(const char* url, int order, const char* name, gui::Rect rect) {
  ui = AdaptWindow::QuickWindow({.url = url,
                                 .alignment = "_ct",
                                 .left = rect.x,
                                 .top = rect.y,
                                 .width = rect.width,
                                 .height = rect.height,
                                 .zorder = order,
                                 .name = name});
  std::erase_if(windows_,
                [name](const auto& kept) { return kept.first == name || !kept.second.GetPage(); });
  windows_.emplace_back(name, ui);
  const auto page = ui.GetPage();
  if (!page) return ui;
  page->On("bind", [this] { ShowBindPage(); });
  page->On("unbind", [this] { ShowUnbindPage(); });
  page->On("confirm_unbind", [this] {
    ui.CloseWindow();
    Unbind();
  });
  page->On("refresh_status", [this, name = std::string(name), parent = WechatId()] {
    // Pressed on a page whose code never came, the button asks for the code again too.
    if (name == "EldershipBind" && iconData[kQrSlot - 1].rect) GetQR();
    if (name == "EldershipChange" && ChangeQR.empty()) GetChangeQR();
    GetBindStatus(true, parent);
  });
  page->On("award", [this] { ShowAwardPage(); });
  page->On("change", [this] { ShowChangePage(); });
  if (std::string_view(name) == "EldershipBind" || std::string_view(name) == "EldershipChange") {
    // A code page closed after the parent's scan, without 我已扫码: the pages under it tell of
    // the parent whom the scan bound.
    page->On("close", [this, window = ui] {
      window.CloseWindow();
      GetBindStatus();
    });
  }
  Fill();
  return ui;
}

void Eldership::Fill() const {
  for (const auto& [name, window] : windows_) Fill(window);
}

void Eldership::Fill(const AdaptWindow& window) {
  const auto page = window.GetPage();
  if (!page) return;
  const Eldership& self = Use<Eldership>();
  const UserInfoPage& info = Use<UserInfoPage>();
  const std::string reward = info.wechat_bind_reward.TextOr();
  page->SetValues(
      {{"is_bind", info.is_bind == 1},
       {"status_missing", self.statusMissing_},
       {"eldership", self.statusMissing_ ? L("暂时获取不到，请稍后再试") : info.eldership},
       {"reward",
        self.statusMissing_ && reward.empty() ? L("绑定奖励暂时获取不到，请稍后再试") : reward},
       {"qr", self.GetEldershipIconHTMLStr(kQrSlot)},
       {"change_qr", self.ChangeQR},
       {"has_qr", !self.iconData[kQrSlot - 1].rect.has_value()},
       {"qr_failed", self.qrFailed_ && self.iconData[kQrSlot - 1].rect.has_value()},
       {"change_qr_failed", self.changeQrFailed_ && self.ChangeQR.empty()}});
}

void Eldership::ShowPage(std::optional<int> order) {
  FollowUser();
  if (order) zorder = order;
  ClickStatistics::Track({.track_id = 195, .track_scene = 1, .track_type = 0});
  Open(kPage, zorder.value_or(30), "Eldership");
  GetBindStatus();
}

void Eldership::ShowBindPage() {
  FollowUser();
  Open(kBindPage, 31, "EldershipBind");
  GetQR();
}

void Eldership::ShowUnbindPage() {
  FollowUser();
  Open(kUnbindPage, 31, "EldershipUnbind");
}

void Eldership::ShowAwardPage() {
  FollowUser();
  Open(kAwardPage, 31, "EldershipAward", {-308, -230, 616, 460});
  // The reward comes with the status: one that did not come is asked for again.
  if (statusMissing_) GetBindStatus();
}

void Eldership::ShowChangePage() {
  FollowUser();
  Open(kChangePage, 31, "EldershipChange");
  GetChangeQR();
}

void EldershipTips::ShowEditNameTips() {
  ui.CloseWindow();
  ShowRecord record = ShowRecord::FullCanvas(kPage, 31, "EldershipTips");
  record.top = -510;
  record.rootParent = true;
  record.enableEscKey = true;
  ui = AdaptWindow::QuickWindow(record);
  const auto page = ui.GetPage();
  if (!page) return;
  page->SetValues({{"tips_title", title}, {"tips_desc", desc}});
  page->On("tips_bind", [this] { OnSureBtnClicked(); });
  page->On("tips_later", [this] { OnCancelBtnClicked(); });
}

void EldershipTips::OnSureBtnClicked() {
  ui.CloseAndOpenInItsPlace([] { Use<Eldership>().ShowPage(31); });
}

void EldershipTips::OnCancelBtnClicked() { ui.CloseWindow(); }

}  // namespace tovimar::lumiko
