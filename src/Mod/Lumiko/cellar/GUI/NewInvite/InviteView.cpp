/*
 * Runs the invite page, its shop and its share page on top of InviteController's requests and the
 * shared InviteModel. A page asks, the answer passes through `Bound`, which drops it if the page
 * is gone or another user has signed in, then goes into the model, and the page redraws from
 * there. `InviteView::Init` must come first: it is what readies the controller, and the shop and
 * share pages rely on it. Lists and statuses that fail to come are asked for again until the
 * service answers, while a refusal ends the asking. Actions that may have changed something are
 * followed by a fresh status.
 */
#include "Mod/Lumiko/cellar/GUI/NewInvite/InviteView.h"

#include <functional>
#include <string_view>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/GUI/ClickStatistics/ClickStatistics.h"
#include "Mod/Lumiko/cellar/GUI/Common/CommonReward.h"
#include "Mod/Lumiko/cellar/GUI/NewInvite/InviteController.h"
#include "Mod/Lumiko/cellar/GUI/SignInNewInvite/SignInNewInvite.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "engine/gui/Clipboard.h"
#include "engine/runtime/Environment.h"
#include "host/core/Filters.h"
#include "host/core/Notices.h"
#include "host/core/Translation.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko {
namespace {

/// The poster-sharing module's operations, answered once that module is there.
constexpr char kShowPcPage[] = "Mod.Lumiko.ShareApp.ShowPCPage";
// `OnShareClick` asks `kSharing` first and starts `kShareLogic` only if the answer is not truthy.
constexpr char kShareLogic[] = "Mod.Lumiko.ShareApp.ShareLogic";
constexpr char kSharing[] = "Mod.Lumiko.ShareApp.bShare";
constexpr int kPcNoticeZorder = 40;

// Takes text that is already translated; `Red` translates its fallback itself.
void Toast(std::string_view text, const char* color) { Utils::Toast(std::string(text), color); }
void Green(std::string_view text) { Toast(text, host::kNoticeGreen); }
/// A request that failed, in the page's words: they take the place of the request's own notice.
void Failure(std::string text) { api::ToastFailure(std::move(text), host::kNoticeRed); }
/// The service's message first, the fixed text when there is none.
void Red(const Value& message, std::string_view fallback) {
  // An empty message counts as none.
  const auto text = message.ToText();
  Failure(text && !text->empty() ? *text : host::L(fallback));
}

/// A status that did not come: told once, the page says so, and asks for it again by itself,
/// quietly, while it is open, once the service answers. A refusal is the service's answer, which
/// it would give again: nothing asks for it again.
void StatusMissed(InvitePage& page, api::WhenServiceBack& again, bool& failed, bool refused,
                  std::string_view notice, std::function<void()> ask) {
  // While `again` is active the failure has been told already, so the repeats stay quiet. This has
  // to stand before `Start`, which would silence the first notice too.
  if (!again.IsActive()) Failure(host::L(notice));
  // Set for a refusal as well, since the page has no figures to show either way.
  failed = true;
  if (refused) {
    again.Stop();
  } else if (page.ui && page.ui->IsVisible() && !again.IsActive()) {
    // The references are to the caller's page and its own `again_`, not to anything local to this
    // call. `ask` is moved in because it has to last beyond it.
    again.Start(
        [&page, &again, ask = std::move(ask)] {
          // A page closed or hidden needs no figures, so the asking ends there.
          if (!page.ui || !page.ui->IsVisible()) return again.Stop();
          ask();
        },
        std::chrono::seconds{10});
  }
  page.RefreshPage();
}

// Gives nil when no part has registered the operation. Callers that test the answer then take it
// as a no.
Value Ask(std::string_view operation, Args arguments = {}) {
  if (!Use<host::Filters>().HasFilter(operation)) return {};
  return host::ApplyFilters(operation, arguments);
}

void Statistic(std::int64_t id, std::int64_t scene, std::int64_t type) {
  ClickStatistics::Track({.track_id = id, .track_scene = scene, .track_type = type});
}

// Reach the model through this, not through `Use`: a change of user is noticed here, and the last
// user's figures are emptied before they can be read or mixed with new ones.
InviteModel& Model() {
  InviteModel& model = Use<InviteModel>();
  model.FollowUser();
  return model;
}
InviteController& Controller() { return Use<InviteController>(); }

std::optional<std::string> Text(const Value& value) { return value.ToText(); }

/// The status fields that the main page and the shop share.
void TakeStatus(const Value& data) {
  InviteModel& model = Model();
  model.beInvitedName = Text(data["friend_nickname"]);
  model.isTodayShared = data["is_share"].ToInteger() == 1;
  model.invitedCount = data["invite_total"].ToInteger().value_or(0);
  model.chestCount = data["box_total"].ToInteger().value_or(0);
  model.myInviteCode = Text(data["invite_code"]);
  model.friendshipCoin = data["money"].TextOr("0");
  model.statusKnown = true;
}

// Tells the reward window under which names the service sends a chest's or a share's reward.
const RewardFields kPropFields{.thumbnailField = "prop_icon",
                               .nameField = "title",
                               .categoryField = "prop_category_id",
                               .countField = "pre_num"};

void Refresh(const std::weak_ptr<host::Page>& page) {
  if (const auto shown = page.lock()) shown->Refresh(0ms);
}

}  // namespace

void InviteView::Register(Lifetime& owner) {
  host::Filters& filters = Use<host::Filters>();
  // The view is looked up at each call. `call` is copied into the handler, which outlives this
  // function.
  const auto add = [&](std::string name, std::function<void(InviteView&)> call) {
    owner.Keep(filters.AddFilter(name, [call] { call(Use<InviteView>()); }));
  };
  add("Mod.Lumiko.NewInvite.InviteView.Init", [](InviteView& view) { view.Init(); });
  add("Mod.Lumiko.NewInvite.InviteView.UpdateIsCanSign",
      [](InviteView& view) { view.UpdateIsCanSign(); });
  // The common helpers open, close and open a chest under these names, after an Init.
  add("InviteView.ShowPage", [](InviteView& view) {
    view.Init();
    view.ShowPage();
  });
  add("InviteView.ClosePage", [](InviteView& view) {
    view.Init();
    view.ClosePage();
  });
  // Runs no `Init` of its own; on a view without one `OpenChest` returns at once.
  add("InviteView.OpenChest", [](InviteView& view) { view.OpenChest(); });
  owner.Keep(filters.AddFilter("SignInNewInvite.ShowInviteepage",
                               [] { Use<SignInNewInvite>().ShowInviteepage(); }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.HUD.invitesignin",
                               [] { Use<SignInNewInvite>().ShowInviteepage(); }));
}

// The controller sends nothing and calls neither callback before its own `Init`, and the shop and
// share pages do not call that themselves.
void InviteView::Init() {
  if (isInited) return;
  Controller().Init();
  Use<InviteModel>().Init();
  defaultUIPos = {{"MainPage", ShowRecord::FullCanvas(kMainPage, 31, "Invite")}};
  isInited = true;
}

// Remembers who is signed in when the request is made, not when it is answered. If user 7 asks and
// user 8 has signed in by the time the answer comes, it is dropped and cannot land in user 8's
// model. Neither handler runs then, so work that must happen in any case belongs outside this
// wrapper, as the shop's request count does.
std::function<void(const Value&)> InvitePage::Bound(
    std::function<void(const Value&)> handler) const {
  return [alive = std::weak_ptr(alive_), asker = Use<host::UserRecord>().id,
          handler = std::move(handler)](const Value& value) {
    if (!alive.expired() && Use<host::UserRecord>().id == asker) handler(value);
  };
}

void InvitePage::ClosePage() {
  // `ui` is empty before the window closes, so code reached from the closing takes the page as
  // closed.
  if (ui) std::exchange(ui, std::nullopt)->CloseWindow();
}

void InvitePage::RefreshPage() const { Refresh(pageCtrl); }

void InvitePage::LoadingPage() {
  isLoading = true;
  RefreshPage();
}

void InvitePage::EndLoadingPage() {
  isLoading = false;
  RefreshPage();
}

void InviteView::OnPageInit(const std::shared_ptr<host::Page>& page) { pageCtrl = page; }

// A page already visible is only redrawn, without a new request. A new window appears before its
// status has come and is filled by the refresh that follows the answer.
void InviteView::ShowPage() {
  if (!isInited) return;
  if (ui && ui->IsVisible()) return RefreshPage();
  GetInviteStatus();
  ui = AdaptWindow::QuickWindow(defaultUIPos.at("MainPage"));
  const auto page = ui->GetPage();
  if (!page) return;
  OnPageInit(page);
  page->On("close", [this] { ClosePage(); });
  page->On("copy_code", [this] { CopyInviteCode(); });
  page->On("bind_code", [this, weak = std::weak_ptr(page)] {
    // The code is read from the page at the moment of the tap.
    if (const auto shown = weak.lock()) SummitInviteCode(shown->GetText("friend_code"));
  });
  page->On("open_chest", [this] { OpenChest(); });
  page->On("show_shop", [this] { ShowShopPage(); });
  page->On("show_share", [this] { ShowInviteSharePage(); });
  page->OnRefresh([this, weak = std::weak_ptr(page)] {
    const auto shown = weak.lock();
    if (!shown) return;
    // The page tells three states apart: `known` once a status has come, `missing` when the
    // request failed and none ever came, and neither while the first is on its way. A failure
    // after an earlier success keeps the old figures on show.
    const InviteModel& model = Model();
    // Until the status comes there are no figures to show: zero chests or coins would be false.
    shown->SetValues({{"known", model.statusKnown},
                      {"missing", statusFailed_ && !model.statusKnown},
                      {"inviter", model.beInvitedName.value_or("")},
                      {"bound", model.beInvitedName.has_value()},
                      {"invited_count", std::to_string(model.invitedCount)},
                      {"chest_count", std::to_string(model.chestCount)},
                      {"has_chest", model.chestCount > 0},
                      {"my_code", model.myInviteCode.value_or("------")},
                      {"coins", model.friendshipCoin},
                      {"shared_today", model.isTodayShared.value_or(false)},
                      {"can_sign", model.isCanSign},
                      {"loading", isLoading}});
  });
}

void InviteView::ClosePage() {
  if (!isInited) return;
  // Stopped before the window goes, so no status is asked for a closed page.
  again_.Stop();
  // The base's name is needed: a plain `ClosePage()` would call this method again without end.
  InvitePage::ClosePage();
  CommonFunc::GetServerMoney();
}

void InviteView::ShowShopPage() {
  if (!isInited) return;
  InviteShopView& shop = Use<InviteShopView>();
  // Its `Init` does nothing after the first time, so it can run at each opening.
  shop.Init();
  shop.ShowPage();
}

void InviteView::ShowInviteSharePage() {
  if (!isInited) return;
  if (!GetEnvironment().IsPhone()) {
    // Away from a phone the sharing module shows its own page instead; without that module nothing
    // opens.
    Ask(kShowPcPage, {kPcNoticeZorder});
    return;
  }
  InviteShareView& share = Use<InviteShareView>();
  share.Init();
  share.ShowPage();
}

void InviteView::CopyInviteCode() {
  if (!isInited) return;
  // Before the status has brought the code there is nothing to copy: what the clipboard holds
  // stays, and the child is not told that a code was copied.
  const std::optional<std::string>& code = Model().myInviteCode;
  if (!code || code->empty())
    return Toast(host::L("邀请码还没有获取到，请稍后再试"), host::kNoticeRed);
  Green(host::L("邀请码复制成功"));
  Use<gui::Clipboard>().SetText(*code);
}

void InviteView::SummitInviteCode(const std::string& code) {
  if (!isInited) return;
  // Turned down here, before any request: one of the two checks has to hold for a code to be sent.
  if (!CommonFunc::isAndorid() && !CommonFunc::isIOSApproval()) {
    return Toast(host::L("你不符绑定条件哦，请仔细阅读规则后进行绑定"), host::kNoticeRed);
  }
  // Success needs both calls: `GetInviteStatus` fills the page, while `UpdateIsCanSign` also
  // brings the sign-in icon up to date.
  Controller().ReqSummitInviteCode(code, Bound([this](const Value&) {
                                     Green(host::L("绑定好友成功"));
                                     GetInviteStatus();
                                     UpdateIsCanSign();
                                   }),
                                   Bound([this](const Value& message) {
                                     Red(message, "请求绑定好友数据错误");
                                     RefreshPage();
                                     // This request passes the service's message on, so a nil one
                                     // is taken to mean that no answer came, and the binding may
                                     // have been made all the same.
                                     FollowBinding(!message.IsNil());
                                   }));
}

// Finds out from the status whether a binding that reported an error was made after all. With an
// answer it reads once; without one it goes on asking until a status or a refusal comes, whether
// the page is open or not.
void InviteView::FollowBinding(bool answered) {
  const auto read = [this, asker = Use<host::UserRecord>().id] {
    // `Bound` inside the request would take the new user as the asker, so the change of user is
    // caught here, before asking.
    if (Use<host::UserRecord>().id != asker) return bindingBack_.Stop();
    Controller().ReqGetInviteStatus(Bound([this](const Value& data) {
                                      bindingBack_.Stop();
                                      TakeStatus(data);
                                      // Does for the sign-in entry what a successful binding does,
                                      // because this may be the first news of one.
                                      Model().isCanSign = data["can_sign"].ToInteger() == 1;
                                      CommonFunc::UpdateSignIcon(Model().isCanSign);
                                      statusFailed_ = false;
                                      RefreshPage();
                                    }),
                                    [this](const Value&) {
                                      // `Refused` holds just while this callback runs, so it is
                                      // read here and not later. Any other failure leaves the
                                      // asking on.
                                      if (Controller().Refused()) bindingBack_.Stop();
                                    });
  };
  if (answered) return read();
  bindingBack_.Start(read, std::chrono::seconds{10});
}

// A failure passes silently. The empty lambda is still needed: the controller calls its error
// callback without testing it.
void InviteView::SummitShare() {
  if (!isInited) return;
  Controller().ReqSummitShare(Bound([this](const Value&) { GetInviteStatus(); }),
                              [](const Value&) {});
}

void InviteView::OpenChest() {
  if (!isInited) return;
  Controller().ReqOpenChest(
      Bound([this](const Value& body) {
        Green(host::L("成功开启宝箱"));
        const Value& data = body["data"];
        // A chest holds a point reward and a prop, shown together in one window.
        Use<CommonReward>().ShowPage(List{data["point"], data["prop"]}, kPropFields);
        CommonFunc::GetServerMoney();
        // Brings the new chest count; the answer to the opening is not used for it.
        GetInviteStatus();
      }),
      Bound([this](const Value& message) {
        Red(message, "请求开启宝箱数据错误");
        // A chest can be opened through the registered operation with no page on screen, so the
        // page is brought up after a failure.
        if (!ui || !ui->IsVisible()) ShowPage();
        // A request without an answer may have opened the chest, so the count is read again and
        // not assumed.
        GetInviteStatus();
      }));
}

// Stores `can_sign` with the rest but leaves the icon alone; that is for `UpdateIsCanSign`. On
// failure it hands itself to `StatusMissed` as the thing to repeat, so each repeat runs through
// these same handlers and the first success stops them.
void InviteView::GetInviteStatus() {
  if (!isInited) return;
  Controller().ReqGetInviteStatus(Bound([this](const Value& data) {
                                    TakeStatus(data);
                                    Model().isCanSign = data["can_sign"].ToInteger() == 1;
                                    statusFailed_ = false;
                                    again_.Stop();
                                    RefreshPage();
                                  }),
                                  Bound([this](const Value&) {
                                    StatusMissed(*this, again_, statusFailed_,
                                                 Controller().Refused(), "请求结伴同行数据错误",
                                                 [this] { GetInviteStatus(); });
                                  }));
}

// Asks for the same status but takes `can_sign` alone, for the entry outside the page. Its repeats
// therefore have their own `signBack_` and do not depend on a window being open, unlike those of
// `GetInviteStatus`.
void InviteView::UpdateIsCanSign() {
  if (!isInited) return;
  Controller().ReqGetInviteStatus(
      Bound([this](const Value& data) {
        signBack_.Stop();
        Model().isCanSign = data["can_sign"].ToInteger() == 1;
        CommonFunc::UpdateSignIcon(Model().isCanSign);
      }),
      Bound([this](const Value&) {
        // Told once; asked again until the service answers. A
        // refusal is its answer: the entry stays away.
        const bool refused = Controller().Refused();
        // Comes before the test below, so a refusal ends the asking even when nothing more is
        // said.
        if (refused) signBack_.Stop();
        const auto user = Use<host::UserRecord>().id;
        // Each user hears of a refusal once: for user 7 the first one is told and remembered, the
        // second returns here; a refusal for user 8 is told again.
        if (signBack_.IsActive() || (refused && signRefusedFor_ && signRefusedFor_ == user)) return;
        Failure(host::L("请求结伴同行签到数据错误"));
        RefreshPage();
        if (refused) {
          signRefusedFor_ = user;
          return;
        }
        signBack_.Start(
            [this, asker = Use<host::UserRecord>().id] {
              // The repeats belong to the user for whom they began; for another they would ask in
              // the wrong name.
              if (Use<host::UserRecord>().id != asker) return signBack_.Stop();
              UpdateIsCanSign();
            },
            std::chrono::seconds{10});
      }));
}

void InviteShopView::Init() {
  if (isInited) return;
  defaultUIPos = {{"MainPage", ShowRecord::FullCanvas(kShopPage, 32, "InviteShop")}};
  isInited = true;
}

// Needs two answers, the goods and the status with the coins. They arrive in either order, and
// each redraws the page with what is there so far.
void InviteShopView::ShowPage() {
  if (!isInited) return;
  if (ui && ui->IsVisible()) return RefreshPage();
  GetShopList();
  GetInviteStatus();
  ui = AdaptWindow::QuickWindow(defaultUIPos.at("MainPage"));
  const auto page = ui->GetPage();
  if (!page) return;
  pageCtrl = page;
  page->On("close", [this] { ClosePage(); });
  page->On("buy", [this](Args arguments) { BuyGoods(arguments[0]); });
  page->OnRefresh([this, weak = std::weak_ptr(page)] {
    const auto shown = weak.lock();
    if (!shown) return;
    const InviteModel& model = Model();
    List goods;
    for (const Value& row : model.goodList) {
      // `goods_name` is preferred to `name`. A row with just `id` 5 and `name` "A" is drawn as "A"
      // at price "0" and count "1".
      goods.emplace_back(Record{{"id", row["id"]},
                                {"name", row["goods_name"].TextOr(row["name"].TextOr())},
                                {"price", row["price"].TextOr("0")},
                                {"count", row["pre_num"].TextOr("1")},
                                {"icon", row["prop_icon_url"].TextOr()}});
    }
    const bool coinsMissing = statusFailed_ && !model.statusKnown;
    // Three cases: the balance once a status is known, "-" while the first is on its way, and
    // words when it failed. A balance known before a failed request stays on show.
    std::string coins = model.statusKnown ? model.friendshipCoin : "-";
    if (coinsMissing) coins = host::L("暂时获取不到");
    // Goods from an earlier load are still drawn after a failure; the shelf is called missing only
    // when it is empty.
    shown->SetValues({{"goodsRows", std::move(goods)},
                      {"goods_missing", goodsFailed_ && model.goodList.empty()},
                      {"coins", coins}});
  });
}

// Counts the request before it is sent and lets `settled` take it off again, so that the repeats
// can tell whether a list is still on its way.
void InviteShopView::GetShopList() {
  if (!isInited) return;
  ++goodsOnTheWay_;
  // Counted off before a handler that another user's sign-in drops.
  const auto settled = [this,
                        alive = std::weak_ptr(alive_)](std::function<void(const Value&)> then) {
    // Wrapped around `Bound`, not inside it. When user 8 replaces user 7 during a request the
    // goods are dropped, yet the count still falls from 1 to 0; left at 1, it would keep the
    // repeats from ever asking.
    return [this, alive, then = std::move(then)](const Value& value) {
      if (!alive.expired()) --goodsOnTheWay_;
      then(value);
    };
  };
  Controller().ReqGetShopList(
      settled(Bound([this](const Value& list) {
        Model().goodList = list.Items();
        goodsFailed_ = false;
        goodsAgain_.Stop();
        RefreshPage();
      })),
      settled(Bound([this](const Value& message) {
        // Told once: the shelf that says so fills by itself once the service is back.
        if (!goodsAgain_.IsActive()) Red(message, "请求结伴同行商店数据错误");
        goodsFailed_ = true;
        // Read inside the error callback, the one time when `Refused` says anything about this
        // request.
        if (Controller().Refused()) {
          goodsAgain_.Stop();
        } else {
          // Asks on only for an open shop with an empty shelf. Goods already there stay, and a
          // later `GetShopList` renews them.
          goodsAgain_.Start([this] { return IsOpen() && goodsFailed_ && Model().goodList.empty(); },
                            [this] {
                              // One request at a time: while a list is on its way this turn is let
                              // go.
                              if (goodsOnTheWay_ == 0) GetShopList();
                            });
        }
        RefreshPage();
      })));
}

void InviteShopView::GetInviteStatus() {
  if (!isInited) return;
  Controller().ReqGetInviteStatus(Bound([this](const Value& data) {
                                    // The shop takes the shared fields alone; `can_sign` is left
                                    // to InviteView.
                                    TakeStatus(data);
                                    statusFailed_ = false;
                                    again_.Stop();
                                    RefreshPage();
                                  }),
                                  Bound([this](const Value&) {
                                    // The balance shown may be one that a purchase has spent.
                                    StatusMissed(*this, again_, statusFailed_,
                                                 Controller().Refused(), "请求结伴同行商店数据错误",
                                                 [this] { GetInviteStatus(); });
                                  }));
}

void InviteShopView::BuyGoods(const Value& id) {
  if (!isInited) return;
  Controller().ReqBuyGoods(
      id, Bound([this](const Value& body) {
        Green(body["message"].TextOr());
        const Value& data = body["data"];
        // The answer carries the new balance. Without one the old figure would be false after the
        // purchase, so "---" stands in its place until a status comes.
        Model().friendshipCoin = data["amount"].IsNil() ? "---" : data["amount"].TextOr("0");
        const Value& prop = data["prop"];
        // The prop and its count lie in different parts of the answer, so the record is put
        // together here, under names that need no `kPropFields`.
        Use<CommonReward>().ShowPage(List{Record{{"thumbnail", prop["prop_icon_url"]},
                                                 {"name", prop["prop_name"]},
                                                 {"category", prop["prop_category_id"]},
                                                 {"count", data["pre_num"]}}});
        CommonFunc::GetServerMoney();
        GetShopList();
      }),
      Bound([this](const Value& message) {
        Red(message, "请求澜苔星兑换错误");
        GetShopList();
        // The purchase may have gone through without an answer, so goods and coins are both read
        // again.
        GetInviteStatus();
      }));
}

void InviteShareView::Init() {
  if (isInited) return;
  ShowRecord share = ShowRecord::FullCanvas(kSharePage, 1, "InviteShare");
  share.rootParent = true;
  defaultUIPos = {{"MainPage", share}};
  isInited = true;
}

// Fetches the poster first; the window opens when it has come, and only over the invite page from
// which it was asked.
void InviteShareView::ShowPage() {
  if (!isInited) return;
  const InviteView& invite = Use<InviteView>();
  // Weak, so the request does not keep a closed page alive. With no invite window it is empty, and
  // the answer opens nothing.
  const std::weak_ptr<host::Page> asked = invite.ui ? invite.ui->GetPage() : nullptr;
  Controller().ReqgGetSharePoster(Bound([this, asked](const Value& body) {
                                    // Kept even if the page is not opened.
                                    Model().sharePosterUrl = body["data"]["img_url"].ToText();
                                    // A poster that comes once the child has closed the invite
                                    // page opens no share page over the HUD, nor over the page
                                    // opened again after it.
                                    const InviteView& shown = Use<InviteView>();
                                    const auto page = asked.lock();
                                    // Comparing the pages tells a reopened window from the first:
                                    // when page A asked, was closed and page B is now open, the
                                    // poster opens nothing over B.
                                    if (page && shown.IsOpen() && shown.ui->GetPage() == page) {
                                      Open();
                                    }
                                  }),
                                  Bound([](const Value& message) {
                                    // Unlike `Red`, which picks one of the two, this passes on the
                                    // service's text if there is any and then the fixed one.
                                    if (const auto text = message.ToText();
                                        text && !text->empty()) {
                                      Toast(*text, host::kNoticeRed);
                                    }
                                    Failure(host::L("请求分享时出错"));
                                  }));
}

void InviteShareView::Open() {
  // A window already open is redrawn with the poster just stored, and the opening is not counted
  // again.
  if (ui && ui->IsVisible()) return RefreshPage();
  ui = AdaptWindow::QuickWindow(defaultUIPos.at("MainPage"));
  const auto page = ui->GetPage();
  if (!page) return;
  pageCtrl = page;
  Statistic(31, 32, 0);
  page->On("close", [this] { OnCloseClick(); });
  page->On("share", [this] { OnShareClick(); });
  page->OnRefresh([weak = std::weak_ptr(page)] {
    const auto shown = weak.lock();
    if (!shown) return;
    // Read at each refresh, so the page follows the model's latest poster.
    shown->SetValue("poster", Model().sharePosterUrl.value_or(""));
  });
}

void InviteShareView::OnShareClick() {
  Statistic(319, 32, 0);
  if (!GetEnvironment().IsPhone()) {
    Ask(kShowPcPage, {kPcNoticeZorder});
    return;
  }
  // A truthy answer ends the click here, so no second share is started. Without the module the
  // answer is nil, and the call below then does nothing either.
  if (Ask(kSharing).IsTruthy()) return;
  std::weak_ptr<int> alive = alive_;
  // A completed share collects the day's reward and is submitted to the programme.
  Ask(kShareLogic, {Model().sharePosterUrl.value_or(""), "inviteShare", MakeFunction([this, alive] {
                      // The sharing module holds this function and may call it after the view is
                      // gone.
                      if (alive.expired()) return;
                      GetShareReward();
                      // Sent without waiting for the reward; the two requests do not depend on
                      // each other.
                      Use<InviteView>().SummitShare();
                    })});
}

void InviteShareView::GetShareReward() {
  Statistic(32, 32, 1);
  Controller().ReqGetShareReward(Bound([](const Value& body) {
                                   Green(host::L("分享成功"));
                                   const Value& data = body["data"];
                                   // An answer without a title carries no reward: the share is
                                   // confirmed, but no empty reward window opens.
                                   if (data["title"].IsNil()) return;
                                   // Here `data` itself is the reward, so it goes in as a list of
                                   // one.
                                   Use<CommonReward>().ShowPage(List{data}, kPropFields);
                                   CommonFunc::GetServerMoney();
                                   Use<InviteView>().GetInviteStatus();
                                 }),
                                 Bound([](const Value& message) {
                                   Red(message, "请求分享数据错误");
                                   // The status is read after a failure too, so the page shows
                                   // what the service has recorded for today's share.
                                   Use<InviteView>().GetInviteStatus();
                                 }));
}

}  // namespace tovimar::lumiko
