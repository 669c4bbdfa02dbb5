#include "Mod/Lumiko/cellar/GUI/Profile/EditName.h"

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Areas/AccountSettingPage.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/Main.h"
#include "Mod/Lumiko/cellar/GUI/ClickStatistics/ClickStatistics.h"
#include "Mod/Lumiko/cellar/GUI/Common/UserPopUpManager.h"
#include "Mod/Lumiko/cellar/GUI/UserInfo.h"
#include "Mod/Lumiko/chat/newchat/NewLumikoChatChannel.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/data/Utf8.h"
#include "engine/runtime/State.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "host/core/Translation.h"
#include "host/entities/EntityManager.h"
#include "host/online/UserRecord.h"
#include "host/ui/EditBoxStyle.h"
#include "host/ui/Page.h"
#include "host/ui/PageManager.h"

namespace tovimar::lumiko {
namespace {

constexpr char kDialogPlaceholder[] = "#a35229";
constexpr char kDefaultPlaceholder[] = "#888888";

void Statistic(int track) {
  ClickStatistics::Track({.track_id = track, .track_scene = 4, .track_type = 0});
}

/// The signed-in user's record, where the current name and gender are; nil when nobody is.
Value SignedInInfo() {
  const auto& info = Use<host::UserRecord>().info;
  return info ? *info : Value();
}

std::string CurrentName() {
  const host::UserRecord& user = Use<host::UserRecord>();
  const std::string recorded = SignedInInfo()["nickname"].TextOr();
  return recorded.empty() ? user.nickName.value_or("") : recorded;
}

}  // namespace

void EditNamePage::ShowPage() {
  const std::optional<bool> paid = CommonFunc::AskRename();
  renameKnown = paid.has_value();
  isRename = paid.value_or(false);
  Statistic(294);
  Use<host::EditBoxStyle>().SetPlaceholderColour(kDialogPlaceholder);
  // The backdrop takes the presses beside the dialog, which dims the screen itself: a question
  // over the dialog then dims it once more, as over any other dialog, and not twice.
  if (!BG || !BG->IsVisible()) {
    BG = AdaptWindow::QuickWindow({.url = kBackdrop,
                                   .alignment = "_lt",
                                   .width = 1920,
                                   .height = 1080,
                                   .zorder = 31,
                                   .rootParent = true,
                                   .backdrop = true,
                                   .name = "EditNameEmptyPage"});
    if (const auto page = BG->GetPage()) page->On("close", [this] { OnCancelBtnClicked(); });
  }
  if (ui && ui->IsVisible()) return RefreshDialog();
  ErrorContent.clear();
  // At 600, 334 of the canvas, as a pop-up in its middle.
  ui = AdaptWindow::QuickWindow({.url = kPage,
                                 .alignment = "_ct",
                                 .left = 600 - kDesignSize.width / 2,
                                 .top = 334 - kDesignSize.height / 2,
                                 .width = 723,
                                 .height = 412,
                                 .zorder = 32,
                                 .rootParent = true,
                                 .name = "EditName"});
  const auto page = ui->GetPage();
  if (!page) return;
  page->SetValue("new_nickname", "");
  page->On("close", [this] { OnCancelBtnClicked(); });
  page->On("confirm", [this, weak = std::weak_ptr<host::Page>(page)] {
    if (const auto open = weak.lock()) ChangeNickname(open->GetValue("new_nickname"));
  });
  page->SetDefaultButton("editname_ok");
  page->Focus("new_nickname");
  const std::weak_ptr<host::Page> weak = page;
  page->OnRefresh([this, weak] {
    const auto open = weak.lock();
    if (!open) return;
    open->SetValues({{"error_text", ErrorContent},
                     {"current_name", CurrentName()},
                     {"rename_cost", !renameKnown ? std::string()
                                     : isRename   ? host::L("本次改名需要5000澜苔币")
                                                  : host::L("首次改名免费")}});
  });
}

void EditNamePage::OnCancelBtnClicked() {
  if (ui) std::exchange(ui, std::nullopt)->CloseWindow();
  if (BG) std::exchange(BG, std::nullopt)->CloseWindow();
  Use<host::EditBoxStyle>().SetPlaceholderColour(kDefaultPlaceholder);
}

void EditNamePage::RefreshDialog() {
  if (ui && ui->IsVisible()) ui->Refresh(0ms);
}

void EditNamePage::ChangeNickname(const Value& new_nickname) {
  const std::string name = new_nickname.ToText().value_or("");
  const auto refuse = [this](const char* text) {
    ErrorContent = host::L(text);
    RefreshDialog();
  };
  if (utf8::Length(name) > kMaxCharacters) return refuse("名字长度不能大于7");
  if (name.empty()) return refuse("新昵称不能为空");
  if (name == CurrentName()) return refuse("与旧昵称一致，无法设置");
  // A rename to this name whose answer was lost may have been made: it is not sent, or paid, again.
  if (AlreadyNamed(name)) return Renamed(name, {});
  // Whether this rename is free was not known when the dialog opened: the service is asked
  // again, and without its answer no price is promised.
  if (!renameKnown) {
    const std::optional<bool> paid = CommonFunc::AskRename();
    if (!paid) return refuse("暂时无法确认改名费用，请稍后再试");
    renameKnown = true;
    isRename = *paid;
    ErrorContent.clear();
    RefreshDialog();
  }
  const auto confirmed = [this, name] { Send(name); };
  UserPopUpManager& popups = Use<UserPopUpManager>();
  if (isRename) {
    popups.PopUpRenameOther(name, confirmed);
  } else {
    popups.PopUpRenameFirst(name, confirmed);
  }
}

void EditNamePage::Send(const std::string& name) {
  if (CallingServer) return;
  CallingServer = true;
  const Value gender = SignedInInfo()["gender"];
  api::Send({.method = "PUT",
             .url = "/users/profile",
             .data = Record{{"nickname", name}, {"gender", gender}, {"renametype", true}}},
            [this, name](const api::Response& response) {
              // A rename answered after its user signed out is not the next user's.
              if (!api::ForTheSignedInUser(response)) {
                CallingServer = false;
                return;
              }
              OnAnswer(name, response.status, response.data);
            });
}

bool EditNamePage::AlreadyNamed(const std::string& name) {
  if (unconfirmed_ != name) return false;
  const api::Response profile = api::SendAndWait({.url = "/users/profile"});
  if (profile.status != 200 || !api::ForTheSignedInUser(profile)) return false;
  unconfirmed_.reset();
  return profile.data["data"]["nickname"] == Value(name);
}

void EditNamePage::OnAnswer(const std::string& name, int status, const Value& body) {
  CallingServer = false;
  const Value& code = body["code"];
  // A success status whose body says otherwise is a refusal too.
  const bool refused = !code.IsNil() && code.ToInteger() != 200;
  if (status == 200 && !refused) return Renamed(name, body);
  if (status == 0) {
    // No answer is no refusal: the service may have taken the name and its price. The notice
    // says that it could not be reached; the wallet and the next press ask what it holds.
    unconfirmed_ = name;
    // Nor is the price of the next rename known: a free first one made counts as a rename.
    renameKnown = false;
    CommonFunc::GetServerMoneyWhenBack();
    AskNameWhenBack();
    ErrorContent.clear();
    return RefreshDialog();
  }
  if (status >= 200 && status < 300 && !refused) return;
  ErrorContent = body["message"].TextOr(host::L("失败了哟"));
  RefreshDialog();
}

void EditNamePage::AskNameWhenBack() {
  const auto asker = Use<host::UserRecord>().id;
  nameBack_.Start(
      [this, asker] {
        if (!unconfirmed_ || Use<host::UserRecord>().id != asker) return nameBack_.Stop();
        // While the dialog is open its next press asks.
        if (ui) return;
        api::Send({.url = "/users/profile", .quiet = true},
                  [this, asker, name = *unconfirmed_](const api::Response& response) {
                    // Still away: asked again until the service answers.
                    if (response.status == 0 || response.status >= 500) return;
                    if (Use<host::UserRecord>().id != asker || unconfirmed_ != name) return;
                    nameBack_.Stop();
                    if (response.status != 200 || !api::ForTheSignedInUser(response)) return;
                    unconfirmed_.reset();
                    if (response.data["data"]["nickname"] == Value(name)) Renamed(name, {});
                  });
      },
      std::chrono::seconds{10});
}

void EditNamePage::Renamed(const std::string& name, const Value& body) {
  unconfirmed_.reset();
  UpdateUserName(name);
  host::GameLogic::AddBBS(host::L("设置新昵称成功"), 3s, "#00FF00");
  Statistic(295);
  // The service has taken the cost; a rename whose answer did not come leaves the wallet to ask.
  if (body["data"]["cost"].IsRecord()) {
    CommonFunc::TakeServerMoney(body["data"]);
  } else if (body.IsNil()) {
    UserInfoPage& centre = Use<UserInfoPage>();
    std::vector<AdaptWindow> shown;
    for (const auto& window : {centre.MainUI, centre.ShowSettingPopupUI}) {
      if (window && window->IsVisible()) shown.push_back(*window);
    }
    CommonFunc::GetServerMoney(std::move(shown));
  }
  Use<NewLumikoChatChannel>().UpdateInfo();
  OnCancelBtnClicked();
  Use<UserInfoPage>().RefreshShown();
  Use<MainUIButtons>().show_avatar_ui();
}

void EditNamePage::UpdateUserName(const std::string& new_nickname) {
  host::UserRecord& user = Use<host::UserRecord>();
  user.username = new_nickname;
  user.nickName = new_nickname;
  // The record that the rename compares with next time.
  if (user.info && user.info->IsRecord()) user.info->Set("nickname", new_nickname);
  Use<Store>().Set(keys::kUserRandomName, new_nickname);
  // The stored profile, which the account page shows, until a profile fetched anew replaces it.
  Store& store = Use<Store>();
  if (Value stored = store.Get(keys::kUserInfo); stored.IsRecord()) {
    stored.Set("nickname", new_nickname);
    store.Set(keys::kUserInfo, stored);
  }
  Use<AccountSettingPage>().RefreshShown();
  Use<UserInfoPage>().SelfRenamed(new_nickname);
  if (Use<host::EntityManager>().GetPlayer()) {
    Record userinfo = CommonFunc::OwnPlayerUserInfo();
    if (userinfo["username"] != Value(new_nickname)) {
      userinfo.Set("username", new_nickname);
      host::ApplyFilters("ruz", {Record{{"action", "UpdateUserInfo"}, {"userinfo", userinfo}}});
    }
  }
  Use<NewLumikoChatChannel>().UpdateInfo();
}

std::string EditNamePage::GetIconPath(const Value& type, std::string_view index) {
  return UserInfoPage::GetIcon(type, index);
}

void EditSharePage::ShowPage(const Value& /*bShow*/) {
  Use<myWord>().jiyu = GetWord();
  const auto page = host::ShowPage({.url = kPage,
                                    .name = "EditShare",
                                    .align = gui::Anchor::Center,
                                    .rect = {-579, -294, 1158, 588},
                                    .zOrder = 30,
                                    // A message over the HUD, which waits under it.
                                    .shade = kDialogShade,
                                    .designSize = gui::Size{1920, 1080}});
  if (page) page->SetValue("jiyu", Use<myWord>().jiyu);
  OnInit();
}

void EditSharePage::OnInit() { OneTimeInit(); }

}  // namespace tovimar::lumiko
