/*
 * Runs the page after sign-in and what follows from it: entering a world, starting the user's
 * services and signing out. ShowPage wires the page's two buttons to CourseEntry and Logout.
 * CourseEntry picks the world through EnterWorld, whose branches end in Connect or in CourseWorld,
 * and then runs StartServices. Logout clears what belongs to this user and hands over to the
 * host's sign-in. The open page is shared through the Store, where ClosePage finds it.
 */
#include "Mod/Lumiko/cellar/UserConsole/Main.h"

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/Main.h"
#include "Mod/Lumiko/cellar/GUI/Feedback/FeedbackPage.h"
#include "Mod/Lumiko/cellar/GUI/Guild/SchoolGroup.h"
#include "Mod/Lumiko/cellar/GUI/Home/HomeManage.h"
#include "Mod/Lumiko/cellar/GUI/NewPersonalData/Pet/Pet.h"
#include "Mod/Lumiko/cellar/GUI/ProfileAnswer.h"
#include "Mod/Lumiko/cellar/GUI/TaskSettlement/TaskSettlement.h"
#include "Mod/Lumiko/cellar/GUI/Title/Title.h"
#include "Mod/Lumiko/cellar/Mail/Mail.h"
#include "Mod/Lumiko/cellar/MainLogin/MainLogin.h"
#include "Mod/Lumiko/cellar/UserConsole/CourseWorld.h"
#include "Mod/Lumiko/cellar/UserConsole/UserInfo.h"
#include "Mod/Lumiko/chat/newchat/NewChatWindow.h"
#include "Mod/Lumiko/chat/newchat/NewLumikoChatChannel.h"
#include "Mod/Lumiko/main.h"
#include "Mod/Lumiko/online/client/GeneralGameClient.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "host/core/LocalData.h"
#include "host/core/Translation.h"
#include "host/entities/PlayerController.h"
#include "host/online/UserRecord.h"
#include "host/ui/CommandLine.h"
#include "host/ui/MainLogin.h"
#include "host/ui/PageManager.h"
#include "host/world/Game.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "UserConsole";
constexpr auto kGuideDelay = 2000ms;

void Notice(std::string text) { host::GameLogic::AddBBS(std::move(text), 3s, host::kNoticeRed); }

/// What another part of the client does under that name; nothing while that part is absent.
Value Ask(std::string_view operation, Args arguments = {}) {
  // A name that nobody answers gives an empty Value and a debug line, so StartServices and Logout
  // carry on with their next step.
  if (!Use<host::Filters>().HasFilter(operation)) {
    log::Debug(kTag, "{} is not loaded", operation);
    return {};
  }
  return host::ApplyFilters(operation, arguments);
}

Value Basics(std::string_view name) { return Value(Use<BasicConfig>().table)[name]; }

}  // namespace

void UserConsole::Init(Lifetime& owner) {
  UserInfo::Init(owner);
  host::Filters& filters = Use<host::Filters>();
  owner.Keep(
      filters.AddFilter("Mod.Lumiko.UserConsole.ShowPage", [] { Use<UserConsole>().ShowPage(); }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.UserConsole.ClosePage",
                               [] { Use<UserConsole>().ClosePage(); }));
}

void UserConsole::ShowPage(bool newRole) {
  // Assigned anew, not appended, so showing the page again does not add a second logout button.
  category_right = {{.url = atlas::GetIconUrl("newlogin", "login_btn_cut.png"),
                     .width = 97,
                     .height = 105,
                     .name = "logout"}};
  page_ = AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kStartLearning, 20, "StartLearning"));
  const auto page = page_.GetPage();
  if (!page) return;
  Use<Store>().Set(keys::kPageStartLearning, Value(page));
  // Weak, because the handler below belongs to the page and a strong pointer would keep the page
  // alive through it.
  const std::weak_ptr<host::Page> weak = page;
  page->WhileOpen().Keep(page->closed.Connect([weak] {
    Store* store = FindModule<Store>();
    // Compared before the removal: when ShowPage has already stored a newer page, the closing of
    // the older one must leave that entry alone. FindModule can come back empty, hence the null
    // test.
    if (store && store->Get(keys::kPageStartLearning).AsObject<host::Page>() == weak.lock()) {
      store->Remove(keys::kPageStartLearning);
    }
  }));
  const auto& user = Use<host::UserRecord>();
  List buttons;
  for (const Button& button : category_right) {
    buttons.emplace_back(
        Record{{"name", button.name}, {"url", button.url}, {"bShow", button.bShow}});
  }
  page->SetValues({{"greeting", L(newRole ? "欢迎来到澜苔乡" : "欢迎回来")},
                   {"nickname", user.nickName.value_or("")},
                   {"rightButtons", buttons}});
  page->On("course_entry", [this] { CourseEntry(); });
  page->On("logout", [this] { Logout(); });
  page->SetDefaultButton("start_learning");
}

void UserConsole::ClosePage() {
  if (const auto page = Use<Store>().Get(keys::kPageStartLearning).AsObject<host::Page>()) {
    page->CloseWindow();
  }
  if (const auto background = Use<MainLogin>().LoginBGPage.lock()) background->CloseWindow();
}

bool UserConsole::Connect(const Value& worldId, bool sync) {
  const std::optional<std::string> text = worldId.ToText();
  const auto id = text ? text::ParseInteger(*text) : std::nullopt;
  // The id goes into a command line, so the text must be exactly the number it parses to: "42"
  // passes, "0" is not positive, and "042" is refused because 42 prints back differently. A
  // missing id fails the first test.
  if (!id || *id <= 0 || std::to_string(*id) != *text) {
    log::Warn(kTag, "the entry world id is not a whole number");
    Notice(L("获取入口世界失败"));
    return false;
  }
  // It takes both the caller's sync and an id listed in kSyncedWorlds. For a listed 42 the command
  // is "/ruz connect -app=Lumiko -isSyncCmd 42", otherwise "/ruz connect -app=Lumiko 42".
  const bool synced = sync && std::ranges::find(kSyncedWorlds, *id) != std::end(kSyncedWorlds);
  const std::string command =
      fmt::format("/ruz connect -app=Lumiko {}{}", synced ? "-isSyncCmd " : "", *id);
  log::Info(kTag, "entering world {}: {}", *id, command);
  host::CommandLine::Run(command);
  // True says that the command was run, not that the world has opened.
  return true;
}

void UserConsole::EnterWorld() {
  // The first match decides: a market under review, then iOS, then the service's answer. Only the
  // last way reaches the beginner guide below.
  if (const CommonFunc::MarketReview* review = CommonFunc::ReviewingMarket()) {
    const auto id = Basics(review->entryWorld).ToText();
    CourseWorld::HandleWorldId(id ? text::ParseInteger(*id) : std::nullopt);
    return;
  }
  if (CommonFunc::isIOSPlatform()) {
    if (CommonFunc::isIOSApproval()) {
      // Passing false keeps -isSyncCmd out of the command even for a world in kSyncedWorlds.
      Connect(Basics("ios_approval_entry_world_id"), false);
    } else {
      Connect(Basics("ios_entry_world_id"));
    }
    return;
  }
  Use<LumikoServiceSession>().CourseEntryWorld([](const common::Reply& reply) {
    // In the place of the request's own notice: the press is told once.
    if (reply.status == 401) return api::ToastFailure(L("请先登录"), host::kNoticeRed);
    if (reply.status != 200) return api::ToastFailure(L("获取入口世界失败"), host::kNoticeRed);
    // A 200 answer without a usable id still ends in a notice, from Connect's own check.
    Connect(reply.data["data"]["wevora_project_id"]);
  });
  // The delay is not tied to the reply above: nothing here waits for the world to be open.
  if (BeginnerGuideFlag) {
    guideTimer = Timer::After(kGuideDelay, lifetime_.Bind([this] {
      // The key starts with the user id, so the mark is kept for each user apart: id 42 gives
      // "42beginnerGuideState".
      const std::string key = Use<Store>().Get(keys::kUserId).TextOr() + "beginnerGuideState";
      Use<host::LocalData>().SaveLocalData(key, true);
      ShowGuidePage();
    }));
  }
}

void UserConsole::CourseEntry() {
  // Called first and outside StartServices, whose unasked guard would otherwise cover the world's
  // request too; whoever pressed the button must hear of that failure.
  EnterWorld();
  StartServices();
}

void UserConsole::StartServices() {
  // What the press starts besides the world is for no page that she sees: a request of it that
  // fails tells her nothing (each that must not be lost asks again once the service is back), and
  // the world's own failure is told once.
  const api::Unasked unasked;
  host::ApplyFilters("TaskSystemList", {Record{{"type", "login"}}});
  Ask("Mod.Lumiko.TaskSystem.GetTask");
  const Value areas = Use<host::LocalData>().LoadLocalData(Schoolyard::kAreasKey, false);
  if (areas.IsTruthy()) Ask("Mod.Lumiko.Schoolyard.SetAreasTreeData", {areas});
  Use<Mail>().StaticInit();
  online::GeneralGameClient::Get().AddShopAssetsWhiteList();
  // Read once and used twice: the main player gets the name here and RestoreAvatar gets it further
  // down. Without one, both are skipped.
  const std::optional<std::string> asset = WornAsset();
  if (asset) host::PlayerController::SetMainPlayerAssetName(*asset);
  Use<NewLumikoChatChannel>().ConnectAfterSignIn();
  Ask("Mod.Lumiko.Guild.GetMyGuildInfo");
  Ask("Mod.Lumiko.NewFriendView.Create");
  Ask("Mod.Lumiko.NewFriendController.RequestFriendList");
  Ask("Mod.Lumiko.NewFriendController.RequestBlackList");
  Use<Pet>().FollowWhatTheServiceHolds();
  Use<HomeManage>().SendUnsentSave();
  if (asset) UserInfo::RestoreAvatar(*asset);
  ResumeWornFigure();
  Use<FeedbackPage>().ResumeUnsent();
}

void UserConsole::LeaveWorld() { Use<host::Game>().Exit(); }

void UserConsole::Logout() {
  Use<HomeManage>().SignedOut();
  LeaveWorld();
  Use<LumikoServiceSession>().Logout();
  // The next user must not chat, or see the HUD, mail and tasks, or the typed fields, of this one.
  Use<MainUIButtons>().JudgeNil();
  Use<NewChatWindow>().HideAll();
  Use<MainLogin>().SignedOut();
  Use<NewLumikoChatChannel>().Disconnect();
  Ask("Mod.Lumiko.TaskSystem.Clear");
  Use<Mail>().Clear();
  Use<TaskSettlement>().Clear();
  Title::Clear();
  Use<Pet>().SignedOut();
  // Nothing this user had open stays for the next: a question still to answer (to delete the read
  // mails, say) would act on the next one's data, and a pop-up would show him this one's.
  Use<host::PageManager>().CloseAll();
  // Comes last, after CloseAll, which would otherwise also close a page that this step opens.
  Use<host::MainLogin>().NextStep({.isLoginModeSelected = false});
}

void UserConsole::ShowBeginnerPage() {
  AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kBeginnerGuide, 10000, "BeginnerGuide"));
}

void UserConsole::ShowGuidePage() {
  AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kGuide, 10000, "Guide"));
}

}  // namespace tovimar::lumiko
