#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <set>

#include <fmt/format.h>

#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameClient.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Window.h"
#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/cellar/Areas/EscFramePage.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/Main.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/TaskSystem/TaskSystem.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/DirectionRocker.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/EditKeyboard.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/FeatKeyboard.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchControl.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchVirtualKeyboard.h"
#include "Mod/Lumiko/cellar/GUI/Home/HomeManage.h"
#include "Mod/Lumiko/cellar/GUI/Home/HomeSocial.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonBasic.h"
#include "Mod/Lumiko/cellar/GUI/NewChat/ChatWindow.h"
#include "Mod/Lumiko/cellar/GUI/SignInActivity/SignInActivity.h"
#include "Mod/Lumiko/cellar/GUI/Tips/Tips.h"
#include "Mod/Lumiko/chat/newchat/NewChatWindow.h"
#include "Mod/Lumiko/chat/newchat/NewLumikoChatChannel.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "app/renderer/PageWindow.h"
#include "engine/core/Text.h"
#include "engine/gui/Screen.h"
#include "engine/net/HttpClient.h"
#include "host/core/Filters.h"
#include "host/core/GameMode.h"
#include "host/online/UserRecord.h"
#include "host/ui/CommandHelpPage.h"
#include "host/ui/MessageBox.h"
#include "host/ui/PageManager.h"
#include "host/world/Game.h"
#include "local/standins/UpdateServer.h"
#include "tests/journeys/lumiko/FullChat.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/OnlineJourney.h"
#include "tests/journeys/lumiko/SignedIn.h"
#include "tests/journeys/lumiko/TouchProfile.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"
#include "zem_mod/AutoUpdater/UpdaterPage.h"

// Every page that a pupil can open from the HUD, on both screens and both profiles, with a name
// and numbers as long as the service allows: no two controls that take clicks overlap, nothing lies
// beyond the screen, and no text is cut without its dots. The pictures go to $TOVIMAR_SHOTS.

namespace tovimar::test {
namespace {

using lumiko::MainUIButtons;
using lumiko::TaskSystem;

constexpr char kMobile[] = "13900000245";
constexpr char kPassword[] = "layout-245";
/// As long as a nickname may be.
constexpr char kLongName[] = "小明同学的名字特别长";
/// How deep the walks go below each page: a dialog that a page's dialog opens, too.
constexpr int kDepth = 2;

/// What the states of a walk showed wrong, and their pictures.
class LayoutNotes {
 public:
  /// Notes what the screen shows wrong now, under the state's name, and keeps its picture.
  void Look(App& app, std::string_view state, const Profile& profile) {
    for (std::string& fault : app.LayoutFaults()) {
      if (std::ranges::any_of(known_, [&](const auto& known) {
            return fault.starts_with(known.first) && text::Contains(fault, known.second);
          })) {
        continue;
      }
      faults_[std::move(fault)].emplace_back(state);
    }
    // A page that names a picture the atlas lacks draws a plain shape in its place.
    for (const std::string& sprite : lumiko::atlas::Misses()) {
      faults_[fmt::format("the atlas has no sprite {}", sprite)].emplace_back(state);
    }
    app.Shot(fmt::format("layout-{}-{}", state, profile.name));
  }

  /// A fault that is known and left for now: a control whose line begins with `control`, under a
  /// page that `under` names.
  void Know(std::string control, std::string under) {
    known_.emplace_back(std::move(control), std::move(under));
  }

  /// Fails the test with every fault that a state showed.
  void ExpectNone() const {
    std::string listing;
    for (const auto& [fault, states] : faults_) {
      listing += fmt::format("{} (in {})\n", fault, fmt::join(states, ", "));
    }
    EXPECT_TRUE(faults_.empty()) << listing;
  }

 private:
  /// Each fault, with the states that showed it.
  std::map<std::string, std::vector<std::string>> faults_;
  std::vector<std::pair<std::string, std::string>> known_;
};

/// What is open on the screen: the host's pages, and the windows of the screen's root, some of
/// which are no page (the server line chooser).
struct Open {
  std::set<const host::Page*> pages;
  std::set<const gui::Container*> windows;
  /// The names of the pages, under which a page that draws itself anew opens again.
  std::set<std::string, std::less<>> names;
};

Open OpenPages() {
  Open open;
  for (const auto& page : Use<host::PageManager>().Pages()) {
    open.pages.insert(page.get());
    if (!page->Params().name.empty()) open.names.insert(page->Params().name);
  }
  for (const auto& native : Use<gui::Screen>().Root().Children()) open.windows.insert(native.get());
  return open;
}

/// What is open but the pages whose names begin with one of `names`, so that a walk from there
/// presses their buttons.
Open OpenBeside(std::initializer_list<std::string_view> names) {
  Open open = OpenPages();
  for (const auto& native : Use<gui::Screen>().Root().Children()) {
    const auto window = ruz::ui::Window::OfNative(*native);
    const auto* page = dynamic_cast<const app::PageWindow*>(window.get());
    if (!page || std::ranges::none_of(names, [&](std::string_view name) {
          return page->GetPage().Params().name.starts_with(name);
        })) {
      continue;
    }
    open.windows.erase(native.get());
    open.pages.erase(&page->GetPage());
    open.names.erase(page->GetPage().Params().name);
  }
  return open;
}

/// What is open but the on-screen keys of a phone, so that a walk from there presses them.
Open OpenBesideTheKeys() {
  Open open = OpenPages();
  for (const auto& native : Use<gui::Screen>().Root().Children()) {
    if (dynamic_cast<const lumiko::touch::ControlContainer*>(native.get())) {
      open.windows.erase(native.get());
    }
  }
  return open;
}

/// Whether something opened since `before`: a page, or a window of the screen's root.
bool OpenedSince(const Open& before) {
  const Open now = OpenPages();
  return std::ranges::any_of(now.pages,
                             [&](const auto* page) { return !before.pages.contains(page); }) ||
         std::ranges::any_of(now.windows,
                             [&](const auto* window) { return !before.windows.contains(window); });
}

/// Runs the clocks on while requests wait for their answers, for a few seconds at most, so that
/// what an answer opens has opened.
void AwaitAnswers(App& app) {
  constexpr int kSteps = 30;
  for (int step = 0; step < kSteps && net::PendingRequestCount() > 0; ++step) {
    app.Advance(100ms);
  }
}

/// Closes the pages and windows that opened since `before` held the open ones, once what the
/// requests of the last presses open has opened.
void CloseNewPages(App& app, const Open& before) {
  app.Activate();
  AwaitAnswers(app);
  std::vector<std::shared_ptr<host::Page>> pages;
  // A group of the HUD that drew itself anew, to show a new dot or figure, is the HUD's.
  constexpr std::string_view kHud = "MainUIButtons";
  for (const auto& page : Use<host::PageManager>().Pages()) {
    if (!before.pages.contains(page.get()) && page->Params().name != kHud) pages.push_back(page);
  }
  std::vector<std::shared_ptr<ruz::ui::Window>> windows;
  for (const auto& native : Use<gui::Screen>().Root().Children()) {
    if (before.windows.contains(native.get())) continue;
    auto window = ruz::ui::Window::OfNative(*native);
    if (window && !dynamic_cast<const app::PageWindow*>(window.get())) {
      windows.push_back(std::move(window));
    }
  }
  for (const auto& page : pages) page->CloseWindow();
  for (const auto& window : windows) window->CloseWindow();
  app.Advance(100ms);
}

/// The mini chat window, as the full one leaves it when it closes: on a phone folded to its
/// button, which brings it back. `look` looks at the full one.
void ShowMiniChat(App& app, const std::function<void()>& look = {}) {
  OpenFullChat(app);
  if (look) {
    app.Advance(1s);
    look();
  }
  app.Click("chat_close");
  app.UntilClosed(lumiko::newchat::NewChatWindowV2::kPageName);
  app.Advance(100ms);
  if (app.GetDriver().Find(lumiko::NewChatWindow::kRestoreName)) {
    app.Click(lumiko::NewChatWindow::kRestoreName);
  }
  app.UntilPage(lumiko::NewChatWindow::kPageName);
  app.Advance(100ms);
}

/// Buttons that close what they stand on, or leave the world or the account: the walk below
/// leaves them to the steps that mean to. Those that only ask first, or open a form, are walked.
bool Leaves(const gui::Control& button) {
  constexpr std::string_view kAskFirst[] = {"unregister", "show_register", "delete_one",
                                            "delete_all"};
  if (std::ranges::find(kAskFirst, button.name) != std::end(kAskFirst)) return false;
  constexpr std::string_view kNames[] = {"close", "cancel", "logout",   "exit",       "quit",
                                         "back",  "delete", "minimize", "mini_expand"};
  constexpr std::string_view kLabels[] = {"X",    "×",        "关闭", "取消",     "返回", "退出",
                                          "注销", "切换账号", "删除", "进入",     "参观", "前往",
                                          "回家", "瞬移",     "传送", "下次再说", "踢出", "下课",
                                          "结束", "提交",     "拜访"};
  const std::string name = text::ToLower(button.name);
  return std::ranges::any_of(kNames, [&](auto part) { return text::Contains(name, part); }) ||
         std::ranges::any_of(kLabels, [&](auto part) {
           return part.size() == 1 || part == "×" ? button.label == part
                                                  : text::Contains(button.label, part);
         });
}

/// The buttons that a press reaches, of the windows that opened since `under`.
std::vector<gui::Control> ButtonsOpenedSince(const Open& under) {
  gui::Screen& screen = Use<gui::Screen>();
  std::vector<gui::Control> buttons;
  for (const auto& native : screen.Root().Children()) {
    if (under.windows.contains(native.get()) || !native->IsShown()) continue;
    const auto window = ruz::ui::Window::OfNative(*native);
    if (const auto* page = dynamic_cast<const app::PageWindow*>(window.get());
        page && under.names.contains(page->GetPage().Params().name)) {
      continue;
    }
    for (gui::Control& control : native->ListControls()) {
      if (control.kind != gui::Control::Kind::Button || !control.enabled ||
          control.rect.IsEmpty() || Leaves(control)) {
        continue;
      }
      const auto hit = screen.ContainerAt(control.rect.Center());
      if (hit && native->Encloses(*hit)) buttons.push_back(std::move(control));
    }
  }
  return buttons;
}

using ButtonKey = std::pair<std::string, std::string>;

/// Lets a tip that the last press left run out its seconds, which hold the screen. Its clock is
/// run on here: a tip shown by a late answer may close after a plain wait stops running it.
void WaitOutTip(App& app) {
  app.Activate();
  // The home's own band of tips, which a like or a follow brings, holds the screen as well.
  const auto tipOpen = [] {
    return Use<lumiko::Tips>().IsOpen() || host::FindPage("Homesocial_tool_tip") != nullptr;
  };
  for (int step = 0; step < 100 && tipOpen(); ++step) app.Advance(100ms);
  EXPECT_FALSE(Use<lumiko::Tips>().IsOpen())
      << "a tip stayed open: " << Use<lumiko::Tips>().Content();
  EXPECT_EQ(host::FindPage("Homesocial_tool_tip"), nullptr) << "the home's tip stayed open";
}

/// Presses the button of that name and label among those that opened since `under`, as it lies
/// now; whether there was one. A press still waiting for the service is given a little longer, as
/// a page may open only with its answer.
bool Press(App& app, const Open& under, const ButtonKey& key) {
  WaitOutTip(app);
  const auto buttons = ButtonsOpenedSince(under);
  const auto button = std::ranges::find_if(
      buttons, [&](const auto& now) { return ButtonKey(now.name, now.label) == key; });
  if (button == buttons.end()) return false;
  Use<gui::Screen>().Click(button->rect.Center());
  app.Advance(1s);
  AwaitAnswers(app);
  return true;
}

/// Buttons whose dialog is looked at but not walked: its own buttons would end the account.
bool OnlyLookedAt(const gui::Control& button) { return button.name == "unregister"; }

/// `depth` levels down from what opened since `under`: presses each of its buttons in turn, and
/// when the press opens something, looks at it (`look`, with the buttons' names) and at what its
/// own buttons open, and closes it again; when it shows new controls in the page itself, such as a
/// tab or a list that drops, looks at that too and presses the new ones in their turn. A press
/// that closed the page itself, or led elsewhere, is followed by `reopen`, and so is a button that
/// an earlier press hid, such as one on the first of the page's tabs; then the presses that showed
/// it are made again.
void OpenEachInside(App& app, const Open& under, const std::function<void(std::string)>& look,
                    const std::function<void()>& reopen, int depth) {
  app.Activate();
  const Open page = OpenPages();
  // The rows of a list ("resign_1", "resign_2", ...) open what the first few do: those with a
  // label of their own, up to a bar's length, stand for the others.
  constexpr int kOfAKind = 5;
  // How many presses in the page itself may lead to a button: a tab, and a list in it.
  constexpr std::size_t kInPlace = 2;
  std::set<ButtonKey> pressed;
  std::map<std::string, int> kinds;
  const auto shown = [&] {
    std::set<ButtonKey> keys;
    for (const gui::Control& now : ButtonsOpenedSince(under)) keys.emplace(now.name, now.label);
    return keys;
  };
  /// A button to press, after the presses in the page that show it.
  struct Step {
    ButtonKey key;
    std::vector<ButtonKey> path;
    bool lookOnly = false;
  };
  std::deque<Step> steps;
  const auto add = [&](const std::vector<ButtonKey>& path, const std::set<ButtonKey>& before) {
    for (const gui::Control& button : ButtonsOpenedSince(under)) {
      ButtonKey key(button.name, button.label);
      if (!before.contains(key)) steps.push_back({std::move(key), path, OnlyLookedAt(button)});
    }
  };
  add({}, {});
  // Brings the page back to where the step's button shows.
  const auto bring = [&](const Step& step) {
    if (shown().contains(step.key)) return;
    CloseNewPages(app, under);
    reopen();
    for (const ButtonKey& before : step.path) Press(app, under, before);
  };
  while (!steps.empty()) {
    const Step step = steps.front();
    steps.pop_front();
    const auto& [buttonName, label] = step.key;
    const std::string kind = buttonName.substr(0, buttonName.find_last_not_of("0123456789") + 1);
    if (!pressed.insert(ButtonKey(kind, label)).second || ++kinds[kind] > kOfAKind) continue;
    WaitOutTip(app);
    bring(step);
    const std::set<ButtonKey> before = shown();
    if (!Press(app, under, step.key)) continue;
    const std::string name = buttonName.empty() ? label : buttonName;
    if (!OpenedSince(page)) {
      // A list that dropped, a tab or a fold that opened in the page itself: its new controls.
      if (!std::ranges::includes(before, shown())) {
        look(fmt::format("{}-in-place", name));
        if (step.path.size() < kInPlace) {
          std::vector<ButtonKey> path = step.path;
          path.push_back(step.key);
          add(path, before);
        }
      }
    } else {
      look(name);
      if (depth > 1 && !step.lookOnly) {
        OpenEachInside(
            app, page, [&](const std::string& inner) { look(fmt::format("{}-{}", name, inner)); },
            [&] {
              if (!std::ranges::includes(OpenPages().pages, page.pages)) {
                CloseNewPages(app, under);
                reopen();
              }
              bring(step);
              Press(app, under, step.key);
            },
            depth - 1);
      }
      CloseNewPages(app, page);
    }
    if (!std::ranges::includes(OpenPages().pages, page.pages)) {
      CloseNewPages(app, under);
      reopen();
    }
  }
}

class LumikoLayout : public Journey, public testing::WithParamInterface<Profile> {
 protected:
  App& StartClient() {
    App& app = Start(ClientSettings(lumiko_, GetParam().touch));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    return app;
  }

  void Look(App& app, std::string_view state) { notes_.Look(app, state, GetParam()); }

  /// Signs in a pupil with a name and a wallet as long as they may be, or one of the partner's
  /// staff.
  void SignInLong(App& app, bool staff = false) {
    lumiko_.SignUp(kMobile, kPassword);
    lumiko_->Sql("UPDATE users SET nickname = ?, isEmployee = ? WHERE mobile = ?",
                 {kLongName, staff ? 1 : 0, kMobile});
    lumiko_->Sql(
        "INSERT INTO wallets(userId, currencyId, amount) SELECT id, 1, 99999999 FROM users "
        "WHERE mobile = ?",
        {kMobile});
    GiveCompany();
    EXPECT_TRUE(LogIn(app, kMobile, kPassword));
  }

  /// Someone in each of the pupil's lists, so that their rows and what the rows open are walked
  /// too: a friend, one who asks to be one, one blocked, and mails, one with a reward to claim.
  void GiveCompany() {
    const auto idOf = [&](std::string_view column, const char* value) {
      return lumiko_->Sql(fmt::format("SELECT id FROM users WHERE {} = ?", column),
                          {value})[0]["id"];
    };
    const auto other = [&](const char* no, const char* nickname) {
      lumiko_->Sql(
          "INSERT INTO users(no, nickname, createdAt) VALUES (?, ?, '2026-12-01 08:00:00')",
          {no, nickname});
      return idOf("no", no);
    };
    const Value self = idOf("mobile", kMobile);
    const Value friendId = other("245001", "小刚同学的名字也很长");
    const Value asking = other("245002", "小丽");
    const Value blocked = other("245003", "小强");
    for (const auto& [user, contact] : {std::pair(self, friendId), std::pair(friendId, self)}) {
      lumiko_->Sql("INSERT INTO contacts(userId, friendId, createdAt) VALUES (?, ?, 'now')",
                   {user, contact});
    }
    lumiko_->Sql("INSERT INTO friendApplications(userId, toUserId, createdAt) VALUES (?, ?, 'now')",
                 {asking, self});
    lumiko_->Sql("INSERT INTO contactBlocks(userId, blockedId, createdAt) VALUES (?, ?, 'now')",
                 {self, blocked});
    for (const auto& [title, status, annexStatus, annexes] :
         {std::tuple("本周学习奖励", 0, 0, R"([{"prop_id": 1, "prop_num": 50}])"),
          std::tuple("寒假安排", 1, 2, "[]")}) {
      lumiko_->Sql(
          "INSERT INTO mails(userId, title, content, sendTime, status, annexStatus, annexes) "
          "VALUES (?, ?, '谢谢你这周认真上课。', '2026-12-28 09:00:00', ?, ?, ?)",
          {self, title, status, annexStatus, annexes});
    }
    // Friends who took the pupil's invitation code, more than its page has room for at once.
    for (int i = 1; i <= 20; ++i) {
      const Value invited = other(fmt::format("2451{:02}", i).c_str(), kLongName);
      lumiko_->Sql("INSERT INTO activityBinds(activityId, userId, inviterId) VALUES (2, ?, ?)",
                   {invited, self});
    }
  }

  void EnterCourse(App& app, bool staff = false) {
    SignInLong(app, staff);
    Use<TaskSystem>().GetTask();
    app.Until([] { return !Use<TaskSystem>().Goal().empty(); });
    lumiko_->Sql("INSERT INTO worlds(wevoraProjectId, name, world) VALUES (245, '课程', ?)",
                 {lumiko_.PublishWorld("layout245")});
    app.Command("/loadworld 245");
    app.Until([] { return Use<host::Game>().IsStarted(); });
    app.Until([] { return Use<MainUIButtons>().IsMoneyBarOpen(); });
    app.Until([&] { return app.GetDriver().Find("ClickAvatar").has_value(); });
  }

  /// Opens the page of each button that the HUD shows, as its table names them, and those of its
  /// groups that are not in the table, such as the avatar's or the home's counters, but those in
  /// `leave`; and looks at it.
  std::vector<std::string> VisitHud(App& app, std::string_view prefix,
                                    const std::set<std::string, std::less<>>& leave = {}) {
    std::vector<std::string> names = Use<MainUIButtons>().ButtonNames();
    const auto add = [&](const gui::Control& control) {
      if (std::ranges::find(names, control.name) == names.end()) names.push_back(control.name);
    };
    for (const auto& native : Use<gui::Screen>().Root().Children()) {
      const auto window = ruz::ui::Window::OfNative(*native);
      const auto* page = dynamic_cast<const app::PageWindow*>(window.get());
      if (!page || page->GetPage().Params().name != "MainUIButtons") continue;
      for (const gui::Control& control : native->ListControls()) {
        // The HUD's own folds are left as they are: they would hide the buttons after them.
        if (control.kind == gui::Control::Kind::Button && !control.name.empty() &&
            !Leaves(control) && control.name != "open_category" && control.name != "unfold") {
          add(control);
        }
      }
    }
    for (const gui::Control& control : Use<gui::Screen>().Root().ListControls()) {
      if (control.name.starts_with("Click")) add(control);
    }
    std::vector<std::string> visited;
    for (const std::string& name : names) {
      WaitOutTip(app);
      if (leave.contains(name) || !app.GetDriver().Find(name)) continue;
      const auto before = OpenPages();
      const auto open = [&] {
        app.Click(name);
        app.Advance(1s);
        WaitOutTip(app);
      };
      open();
      Look(app, fmt::format("{}{}", prefix, name));
      visited.push_back(name);
      OpenEachInside(
          app, before,
          [&](const std::string& button) {
            Look(app, fmt::format("{}{}-{}", prefix, name, button));
          },
          open, kDepth);
      CloseNewPages(app, before);
      // The home's news, which a counter unfolds over the side of the screen, fold again to
      // their tab.
      if (app.GetDriver().Find("close_homesocial")) {
        app.Click("close_homesocial");
        app.Advance(100ms);
      }
    }
    return visited;
  }

  LumikoLocal lumiko_;
  LayoutNotes notes_;
};

TEST_P(LumikoLayout, EveryPageThatTheHudOpensIsLaidOutWhole) {
  App& app = StartClient();
  app.UntilPage("AlertWindow");
  app.Until("青少年守护");
  Look(app, "start");
  app.Click("confirm");
  app.UntilClosed("AlertWindow");
  app.UntilPage("MainLogin");
  Look(app, "sign-in");

  EnterCourse(app);
  app.Until("任务");
  Look(app, "hud");

  EXPECT_FALSE(VisitHud(app, "").empty());

  // The map's own links, each page over the last.
  const auto before = OpenPages();
  app.Click("ClickSamllMap");
  for (const char* link : {"家园世界", "我的家园"}) {
    app.Click(link);
    app.Advance(1s);
    Look(app, fmt::format("map-{}", link));
  }
  CloseNewPages(app, before);

  // The full chat window, as the mini window's button or the touch keys' chat key opens it, on
  // its nearby and private tabs.
  {
    const auto under = OpenPages();
    OpenFullChat(app);
    Look(app, "chat-nearby");
    app.Click("chat_tab_3");
    app.Advance(1s);
    Look(app, "chat-private");
    app.Click("chat_close");
    app.UntilClosed("NewChatWindowV2");
    CloseNewPages(app, under);
  }
  // The mini window beside the HUD's groups, on a phone restored from its button, and with its
  // line open.
  ShowMiniChat(app);
  Look(app, "chat-mini");
  app.Click("mini_say");
  app.UntilPage(lumiko::NewChatEdit::kPageName);
  app.Advance(100ms);
  Look(app, "chat-mini-line");
  Use<lumiko::NewChatWindow>().HideEdit();
  if (GetParam().touch) Use<lumiko::NewChatWindow>().HideAll();
  app.Advance(100ms);

  // The list of every command, which "/help" shows in a box of the platform's, and one command.
  for (const char* line : {"/help", "/help tip"}) {
    const auto under = OpenPages();
    app.Command(line);
    app.UntilPage(host::MessageBox::kPageName);
    app.Advance(1s);
    Look(app, line == std::string_view("/help") ? "help" : "help-tip");
    CloseNewPages(app, under);
  }

  // The menu's links, as its table names them, but those that leave this world or this account.
  const std::set<std::string_view> kLeaving{"changeAccount", "exitWorld", "logout"};
  std::vector<std::string> links;
  for (const lumiko::LumikoEscFramePage::Button& button : Use<lumiko::LumikoEscFramePage>().btns) {
    if (button.bShow && !kLeaving.contains(button.name)) links.push_back(button.text);
  }
  EXPECT_GE(links.size(), 4u);
  for (const std::string& link : links) {
    const auto under = OpenPages();
    const auto open = [&] {
      app.Click("ClickSetting");
      app.Click(link);
      app.Advance(1s);
    };
    open();
    Look(app, fmt::format("menu-{}", link));
    OpenEachInside(
        app, under,
        [&](const std::string& button) { Look(app, fmt::format("menu-{}-{}", link, button)); },
        open, kDepth);
    CloseNewPages(app, under);
  }
  notes_.ExpectNone();
}

// The HUD's sign-in button opens the circle calendar or, in a festival, the festival one: each
// fills the screen over the HUD, which it shades and holds, and so do the pages inside it.
TEST_P(LumikoLayout, BothSignInCalendarsAreLaidOutWholeOverTheHud) {
  App& app = StartClient();
  app.UntilPage("AlertWindow");
  app.Click("confirm");
  app.UntilClosed("AlertWindow");
  EnterCourse(app);
  for (const int type : {0, 1}) {
    lumiko_->Sql(fmt::format("UPDATE circleCalendar SET type = {}", type));
    Use<lumiko::SignInActivity>().RequestSignData();
    app.Until(
        [&] { return host::ApplyFilters("SignInActivity.GetDataModel")["type"] == Value(type); });
    const auto under = OpenPages();
    const auto open = [&] {
      app.Click("ClickNewYearSignin");
      app.Advance(1s);
    };
    open();
    const std::string page = type == 1 ? "signin-new-year" : "signin-day";
    ASSERT_TRUE(host::FindPage(type == 1 ? "SignInActivity_new_year" : "SignInActivity_day"));
    Look(app, page);
    OpenEachInside(
        app, under,
        [&](const std::string& button) { Look(app, fmt::format("{}-{}", page, button)); }, open,
        kDepth);
    CloseNewPages(app, under);
  }
  notes_.ExpectNone();
}

// With the service stopped the pages say what did not come, and the notices of the failed requests
// stand over them: neither lies over a text of the page.
TEST_P(LumikoLayout, EveryPageThatTheHudOpensIsLaidOutWholeWhileTheServiceIsAway) {
  App& app = StartClient();
  app.UntilPage("AlertWindow");
  app.Click("confirm");
  app.UntilClosed("AlertWindow");
  EnterCourse(app);
  lumiko_.Stop();
  EXPECT_FALSE(VisitHud(app, "away-").empty());
  {
    const auto under = OpenPages();
    OpenFullChat(app);
    Look(app, "away-chat");
    app.Click("chat_close");
    app.UntilClosed("NewChatWindowV2");
    CloseNewPages(app, under);
  }
  notes_.ExpectNone();
}

TEST_P(LumikoLayout, TheOwnHomeIsLaidOutWholeInPlayAndWhileBuilding) {
  App& app = StartClient();
  app.UntilPage("AlertWindow");
  app.Click("confirm");
  app.UntilClosed("AlertWindow");
  SignInLong(app);
  ASSERT_TRUE(Use<lumiko::HomeManage>().GetHomeWorld());
  app.Until([] { return Use<lumiko::SystemLumiko>().isHome; });
  app.Until([] { return !Use<lumiko::HomeSocial>().my_homesocial_info.IsNil(); });
  app.Advance(1s);
  // Arrived: what was asked to wait has gone.
  EXPECT_FALSE(app.Shows("正在下载中")) << app.GetDriver().Text();
  // The home's news unfold over the left of the screen, where they stand until folded again: the
  // counters, and on a phone the building keys' corner button, wait hidden under them.
  for (const char* hidden : {"visitor ", "attention ", "like ", "showBtn "}) {
    notes_.Know(hidden, "Homesocial_open.html without its shade");
  }
  Look(app, "home");
  // The home button leads to building, so it is left to the steps below.
  EXPECT_FALSE(VisitHud(app, "home-", {"ClickHome"}).empty());

  app.Click("ClickHome");
  app.Until([] { return Use<host::GameMode>().IsEditor(); });
  app.UntilPage("LumikoQuickSelectBar");
  app.UntilPage("HomeRewardsMain");
  app.Advance(1s);
  Look(app, "home-building");
  // What the HUD opens while building, and what the building bar and the home's rewards open.
  VisitHud(app, "home-building-", {"ClickHome"});
  const auto build = [&] {
    if (Use<host::GameMode>().IsEditor()) return;
    app.Click("ClickHome");
    app.Until([] { return Use<host::GameMode>().IsEditor(); });
    app.UntilPage("LumikoQuickSelectBar");
  };
  OpenEachInside(
      app, OpenBeside({"LumikoQuickSelectBar", "HomeRewards"}),
      [&](const std::string& button) { Look(app, fmt::format("home-building-{}", button)); }, build,
      kDepth);
  // The home's news, unfolded while building, take the place of the building bar, which they
  // would cover, until they fold again.
  app.Click("open_homesocial");
  app.Until([] { return host::FindPage("LumikoQuickSelectBar") == nullptr; });
  Look(app, "home-building-news");
  app.Click("close_homesocial");
  app.UntilPage("LumikoQuickSelectBar");
  // The chat's windows while building: on a phone the full one and then the mini one, which the
  // full one hands over to folded to its button, and which, restored, lies where the stick and
  // the bar do.
  if (GetParam().touch) {
    OpenFullChat(app);
    Look(app, "home-building-chat");
    app.Click("chat_close");
    app.UntilPage(lumiko::NewChatWindow::kRestoreName);
    app.Advance(100ms);
    EXPECT_TRUE(host::FindPage("LumikoQuickSelectBar"));
    app.Click(lumiko::NewChatWindow::kRestoreName);
    app.UntilPage(lumiko::NewChatWindow::kPageName);
    app.Advance(100ms);
    Look(app, "home-building-chat-mini");
    // The building bar steps aside with the stick, and is back when the chat has closed.
    EXPECT_FALSE(host::FindPage("LumikoQuickSelectBar"));
    Use<lumiko::NewChatWindow>().HideAll();
    app.UntilPage("LumikoQuickSelectBar");
  }
  app.Key("F1");
  app.Advance(100ms);
  Look(app, "home-building-keys");
  app.Key("F1");
  // The chat's window with its line open, beside the building bar, and the keys' help over them.
  ShowMiniChat(app);
  app.Click("mini_say");
  app.UntilPage(lumiko::NewChatEdit::kPageName);
  app.Advance(100ms);
  Look(app, "home-building-chat-line");
  app.Key("F1");
  app.Advance(100ms);
  Look(app, "home-building-chat-keys");
  app.Key("F1");
  Use<lumiko::NewChatWindow>().HideAll();
  app.UntilClosed(lumiko::NewChatWindow::kPageName);
  app.Click("home_reward_tip");
  app.UntilPage("HomeRewardTip");
  Look(app, "home-reward-tip");
  app.Click("home_reward_tip_close");
  app.UntilClosed("HomeRewardTip");

  // From building, the home button asks to save.
  app.Click("ClickHome");
  app.UntilPage("Homesocial_save");
  app.Advance(1s);
  Look(app, "home-save");
  app.Click("save_close");
  app.UntilClosed("Homesocial_save");
  // On a phone, what the on-screen keys open while building: the keys' help, the small keyboard,
  // the save dialog of the extra keys and the one that the exit key opens.
  if (GetParam().touch) {
    build();
    OpenEachInside(
        app, OpenBesideTheKeys(),
        [&](const std::string& key) {
          // The small keyboard stands above the HUD and the dialogs, a layer of its own that the
          // checks of the pages' layers leave alone; it is put away before each look, as its own
          // key would.
          Use<lumiko::EditKeyboard>().GetKeyBoard().Show(false);
          app.Advance(100ms);
          Look(app, fmt::format("home-building-key-{}", key));
        },
        build, kDepth);
    build();
    // The keys' help, from the corner keys in their third state.
    if (!app.GetDriver().Find("descBtn")) {
      if (!app.GetDriver().Find("setFuncConditionBtnbutton")) app.Click("showBtn");
      app.Click("setFuncConditionBtnbutton");
    }
    app.Click("descBtn");
    app.UntilPage("FuncKeyboardDesc");
    app.Advance(100ms);
    Look(app, "home-building-key-descBtn");
    app.Click("desc_close");
    app.UntilClosed("FuncKeyboardDesc");
    // The exit key stands while the extra keys are folded.
    if (app.GetDriver().Find("saveBtn")) app.Click("showExtraBtn");
    app.Click("exitEditModebutton");
    app.UntilPage("Homesocial_save_app");
    app.Advance(1s);
    Look(app, "home-building-key-exitEditMode");
    app.Click("save_close");
    app.UntilClosed("Homesocial_save_app");
  }
  notes_.ExpectNone();
}

// Another pupil's home as its visitor finds it: its bars with the report button, and what each of
// them opens, the report dialog among them.
TEST_P(LumikoLayout, AnotherPupilsHomeIsLaidOutWholeForItsVisitor) {
  App& app = StartClient();
  app.UntilPage("AlertWindow");
  app.Click("confirm");
  app.UntilClosed("AlertWindow");
  constexpr char kOwner[] = "13900000246";
  lumiko_.SignUp(kOwner, kPassword);
  lumiko_->Sql("UPDATE users SET nickname = ? WHERE mobile = ?", {kLongName, kOwner});
  ASSERT_TRUE(LogIn(app, kOwner, kPassword));
  ASSERT_TRUE(Use<lumiko::HomeManage>().GetHomeWorld());
  app.Until([] { return Use<lumiko::SystemLumiko>().isHome && Use<host::Game>().IsStarted(); });
  const std::int64_t house = OpenTheHomeAndSignOut(app);

  SignInLong(app);
  app.Command(fmt::format("/loadBrindleHouse {}", house));
  app.Until([] { return Use<lumiko::SystemLumiko>().isUserHome && Use<host::Game>().IsStarted(); });
  app.Until([] { return !Use<lumiko::HomeSocial>().homesocial_info.IsNil(); });
  app.Advance(1s);
  // The home's news unfold over the left of the screen, as in the own home.
  for (const char* hidden : {"visitor ", "attention ", "like ", "inform "}) {
    notes_.Know(hidden, "Homesocial_open.html without its shade");
  }
  Look(app, "others-home");
  // The home button leads away, into the own home.
  EXPECT_FALSE(VisitHud(app, "others-home-", {"ClickHome"}).empty());
  // The unfolded news are the HUD's own window, which the walk of its buttons leaves: their tabs
  // and the question of a random visit.
  app.Click("open_homesocial");
  app.Click("homesocial_tab_2");
  app.Advance(1s);
  Look(app, "others-home-news-visitors");
  app.Click("homesocial_random");
  app.UntilPage("Homesocial_pay_visit");
  app.Advance(1s);
  Look(app, "others-home-random-visit");
  app.Click("pay_visit_cancel");
  app.UntilClosed("Homesocial_pay_visit");
  app.Click("close_homesocial");
  notes_.ExpectNone();
}

TEST_P(LumikoLayout, TheStaffsNewClassroomOverTheHudIsLaidOutWhole) {
  App& app = StartClient();
  app.UntilPage("AlertWindow");
  app.Click("confirm");
  app.UntilClosed("AlertWindow");
  EnterCourse(app, true);
  const auto before = OpenPages();
  const auto open = [&] {
    app.Click("audition");
    app.Click("show_entrance");
    app.Click("show_establish");
    app.UntilPage("LiveLessonEstablish");
    app.Advance(1s);
  };
  open();
  Look(app, "staff-establish");
  OpenEachInside(
      app, before,
      [&](const std::string& button) { Look(app, fmt::format("staff-establish-{}", button)); },
      open, 1);
  CloseNewPages(app, before);
  notes_.ExpectNone();
}

TEST_P(LumikoLayout, AVisitorsUpgradeOverTheHudIsLaidOutWhole) {
  App& app = StartClient();
  app.UntilPage("AlertWindow");
  app.Click("confirm");
  app.UntilClosed("AlertWindow");
  EnterHallAsAVisitor(app, lumiko_);
  // The HUD's upgrade button, which only a visitor has, and what its dialog opens.
  app.Until([&] { return app.GetDriver().Find("ClickUpBtn").has_value(); });
  const auto before = OpenPages();
  const auto open = [&] {
    app.Click("ClickUpBtn");
    app.UntilPage("AccountUp");
    app.Advance(1s);
  };
  open();
  Look(app, "visitor-upgrade");
  OpenEachInside(
      app, before,
      [&](const std::string& button) { Look(app, fmt::format("visitor-upgrade-{}", button)); },
      open, 1);
  CloseNewPages(app, before);
  // The chat beside the visitor's longer left column, folded to its button, open and full. The
  // hall's server is not there: the box that says so, whenever it comes, is answered first.
  const auto answerTheBox = [&] {
    if (!host::FindPage(host::MessageBox::kPageName)) return;
    app.Click("OK");
    app.UntilClosed(host::MessageBox::kPageName);
  };
  auto& chat = Use<lumiko::NewChatWindow>();
  chat.OnClickWndMinimize();
  app.Advance(100ms);
  answerTheBox();
  Look(app, "visitor-chat");
  chat.OnClickWndRestore();
  app.Advance(100ms);
  answerTheBox();
  Look(app, "visitor-chat-mini");
  // The full window, whose top lies between the column's first two buttons.
  OpenFullChat(app);
  app.Advance(100ms);
  answerTheBox();
  Look(app, "visitor-chat-full");
  notes_.ExpectNone();
}

// The family's, the school's and the parent's dialogs that a pupil without a group or a parent
// does not reach from the HUD: the price of a family and the question of one that exists, the
// creator's family with its members, a member and the question before leaving, the school's
// choosers over its registration, a bound parent's pages and the prompt that leads to binding.
TEST_P(LumikoLayout, TheFamilySchoolAndParentDialogsAreLaidOutWhole) {
  App& app = StartClient();
  app.UntilPage("AlertWindow");
  app.Click("confirm");
  app.UntilClosed("AlertWindow");
  EnterCourse(app);
  lumiko_->Sql(
      "INSERT INTO wallets(userId, currencyId, amount) SELECT id, 2, 600 FROM users "
      "WHERE mobile = ?",
      {kMobile});
  const Value self = lumiko_->Sql("SELECT id FROM users WHERE mobile = ?", {kMobile})[0]["id"];
  lumiko_->Sql(
      "INSERT INTO schools(name, category, provinceCode, cityCode, districtCode, level, createdAt) "
      "VALUES ('北京市东城区第一实验小学', 1, 110000, 110100, 110101, 3, 'now'), "
      "('星星月亮太阳家族', 0, 110000, 110100, 110101, 3, 'now')");
  const auto look = [&](std::string_view state) {
    app.Advance(1s);
    Look(app, state);
  };

  // No family yet: the price, and the family of that name that exists already.
  SubmitAFamily(app, "星星月亮太阳家族");
  look("family-price");
  app.Click("confirm");
  app.UntilPage("GroupPopupBox");
  look("family-exists");
  app.Click("box_cancel");
  app.UntilClosed("GroupPopupBox");
  app.Click("register_close");
  app.UntilClosed("GuildRegister");
  app.Click("show_join");
  app.UntilPage("JoinGuild");
  app.Type("search_content", "星星");
  app.Click("group_search");
  app.Until("星星月亮太阳家族");
  look("family-join-found");
  app.Click("join_close");
  app.UntilClosed("JoinGuild");
  app.Click("group_close");
  app.UntilClosed("Guild");

  // The creator of a family with members: its tabs, a member, and the question before leaving.
  lumiko_->Sql("UPDATE schools SET creatorId = ? WHERE category = 0", {self});
  lumiko_->Sql(
      "INSERT INTO schoolMembers(schoolId, userId, joinedAt) SELECT s.id, u.id, 'now' "
      "FROM schools s, users u WHERE s.category = 0 AND u.no IN ('245001', '245002')");
  lumiko_->Sql(
      "INSERT INTO schoolMembers(schoolId, userId, joinedAt) SELECT id, ?, 'now' FROM schools "
      "WHERE category = 0",
      {self});
  const Value member = lumiko_->Sql("SELECT id FROM users WHERE no = '245001'")[0]["id"];
  host::ApplyFilters("Mod.Lumiko.Guild.ShowPage");
  app.UntilPage("Guild");
  app.Until("星星月亮太阳家族");
  look("family-home");
  app.Click("exit_group");
  app.UntilPage("GroupPopupBox");
  look("family-exit");
  app.Click("box_cancel");
  app.UntilClosed("GroupPopupBox");
  app.Click("group_tab_2");
  app.Until("小刚同学的名字也很长");
  look("family-members");
  app.Click(fmt::format("member_menu_{}", member.ToString()));
  app.UntilPage("GuildMemberPop");
  look("family-member");
  app.Click("member_close");
  app.UntilClosed("GuildMemberPop");
  app.Click("group_tab_3");
  look("family-trends");
  app.Click("group_close");
  app.UntilClosed("Guild");

  // The school's registration, each of its choosers over it, and the school that exists.
  host::ApplyFilters("Mod.Lumiko.HUD.ClickSchoolyard");
  app.UntilPage("Schoolyard");
  app.Click("show_register");
  app.UntilPage("SchoolyardRegister");
  look("school-register");
  for (const char* pick :
       {"register_province", "register_city", "register_area", "register_school"}) {
    app.Click(pick);
    app.UntilPage("SelectLocation");
    app.Until([&] { return app.GetDriver().Find("choose_1").has_value(); });
    look(fmt::format("school-register-{}", pick));
    app.Click("choose_1");
    app.UntilClosed("SelectLocation");
  }
  app.Type("register_name", "北京市东城区第一实验小学");
  app.Click("register_submit");
  app.UntilPage("GroupPopupBox");
  look("school-exists");
  app.Click("box_cancel");
  app.UntilClosed("GroupPopupBox");
  app.Click("register_close");
  app.UntilClosed("SchoolyardRegister");
  app.Click("group_close");
  app.UntilClosed("Schoolyard");

  // A bound parent: the pages that change and unbind him.
  lumiko_->Sql(
      "INSERT INTO parentBindings(userId, wechatId, nickname, boundAt) VALUES (?, 'wx245', "
      "'小明同学的妈妈的微信名字', 0)",
      {self});
  app.Click("ClickEldership");
  app.UntilPage("Eldership");
  app.Until("小明同学的妈妈的微信名字");
  look("parent-bound");
  for (const auto& [button, page, close] : {std::tuple("change", "EldershipChange", "change_close"),
                                            std::tuple("unbind", "EldershipUnbind", "keep_binding"),
                                            std::tuple("award", "EldershipAward", "award_close")}) {
    app.Click(button);
    app.UntilPage(page);
    look(fmt::format("parent-{}", button));
    app.Click(close);
    app.UntilClosed(page);
  }
  app.Click("eldership_close");
  app.UntilClosed("Eldership");

  // The prompt that a page needing a parent shows, and the parent page that it leads to.
  host::ApplyFilters(
      "Mod.Lumiko.EldershipTips.ShowEditNameTips",
      {Value("更换提醒"), Value("您还没绑定家长微信哦，暂不能使用该皮肤，是否现在绑定微信？")});
  app.UntilPage("EldershipTips");
  look("parent-tips");
  app.Click("tips_bind");
  app.UntilPage("Eldership");
  look("parent-tips-bind");
  notes_.ExpectNone();
}

TEST_P(LumikoLayout, AnUpdateFoundAtTheStartWaitsForTheAgeQuestionAndThenTakesAllInput) {
  const auto server = *local::UpdateServer::Start();
  server->Publish("1.4.2", {{"help.txt", "old help"}});
  server->Publish("1.4.7", {{"help.txt", "new help"}});
  const TempFolder config;
  WriteFile(config / "updater.xml",
            fmt::format("<configs><version>{}</version><hosts><host>{}</host></hosts></configs>",
                        server->Url("/version"), server->Url("/")));
  Environment::Table settings = ClientSettings(lumiko_, GetParam().touch);
  settings["updater_config"] = (config / "updater.xml").string();
  App& app = Start(settings);
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  WriteFile(app.data / "version.txt", "ver=1.4.2\n");
  app.Restart();

  // The check has long answered while the question is open; its dialog waits.
  app.UntilPage("AlertWindow");
  app.Advance(3s);
  EXPECT_FALSE(host::FindPage(autoupdater::UpdaterPage::kPageName));
  app.Click("confirm");
  app.UntilPage(autoupdater::UpdaterPage::kPageName);
  app.Until("发现新版本");
  // Below it the sign-in page is shaded and out of reach.
  EXPECT_FALSE(app.GetDriver().Find("游客登录"));
  Look(app, "update-at-start");
  app.Click("关闭");
  app.UntilClosed(autoupdater::UpdaterPage::kPageName);
  EXPECT_TRUE(app.GetDriver().Find("游客登录"));
  notes_.ExpectNone();
}

// Another pupil whispers and speaks nearby: the mini chat's unread mark, the full window's marked
// tab and peer, and the name menu that the other's line opens, with the card it leads to.
TEST_P(LumikoLayout, TheChatsUnreadMarksAndNameMenuAreLaidOutWhole) {
  App& app = StartClient();
  app.UntilPage("AlertWindow");
  app.Click("confirm");
  app.UntilClosed("AlertWindow");
  EnterCourse(app);
  const std::int64_t self = *Use<host::UserRecord>().id;
  constexpr char kWorld[] = "layout-chat";
  ruz::GeneralGameClient::GetOptions().Set("worldKey", kWorld);
  Use<lumiko::NewLumikoChatChannel>().ConnectAfterSignIn();

  App& other = Start(lumiko_.Settings());
  other.UntilPage("AlertWindow");
  other.Click("confirm");
  constexpr char kOther[] = "13900000246";
  lumiko_.SignUp(kOther, kPassword);
  lumiko_->Sql("UPDATE users SET level = 3, nickname = '小刚' WHERE mobile = ?", {kOther});
  EXPECT_TRUE(LogIn(other, kOther, kPassword));
  const std::int64_t otherId = *Use<host::UserRecord>().id;
  ruz::GeneralGameClient::GetOptions().Set("worldKey", kWorld);
  auto& chat = Use<lumiko::NewLumikoChatChannel>();
  chat.ConnectAfterSignIn();
  other.Until([&] {
    const auto users = lumiko_->ChatUsers();
    return std::ranges::count(users, self) > 0 && std::ranges::count(users, otherId) > 0;
  });
  chat.touser = lumiko::ChatTarget{.id = std::to_string(self), .nickname = kLongName};
  ASSERT_TRUE(chat.SendPrivateMsg(Value("放学一起走吧")));
  ASSERT_TRUE(chat.SendBranchByMsg(Value("大家好，我是小刚")));

  app.Activate();
  app.Until([] { return !Use<lumiko::NewLumikoChatChannel>().GetChannelChatData(1).empty(); });
  ShowMiniChat(app);
  Look(app, "chat-unread-mini");
  const auto under = OpenPages();
  OpenFullChat(app);
  app.Advance(1s);
  Look(app, "chat-unread-full");
  const auto open = [&] {
    if (!host::FindPage(lumiko::newchat::NewChatWindowV2::kPageName)) OpenFullChat(app);
    app.Click(fmt::format("chat_head_{}", otherId));
    app.UntilPage(lumiko::newchat::NewChatWindowV2::kPopName);
    app.Advance(1s);
  };
  open();
  Look(app, "chat-name-menu");
  app.Click("chat_menu_detail");
  app.UntilPage("NewUserInfo");
  app.Advance(1s);
  Look(app, "chat-name-menu-detail");
  CloseNewPages(app, under);
  notes_.ExpectNone();
}

// The campus map's roads all the way down: the teaching area's grades, courses and video lessons,
// the grade chooser's courses, the topics with their packages, and the older entrances with their
// grade choosers and course lists, which the walk from the HUD does not reach.
TEST_P(LumikoLayout, TheMapsRoadsAreLaidOutWholeAllTheWayDown) {
  App& app = StartClient();
  app.UntilPage("AlertWindow");
  app.Click("confirm");
  app.UntilClosed("AlertWindow");
  EnterCourse(app);
  constexpr int kRoadDepth = 4;
  for (const std::vector<std::string_view>& road :
       {std::vector<std::string_view>{}, std::vector<std::string_view>{"entrance_older"}}) {
    const auto before = OpenPages();
    const std::string name = road.empty() ? "map" : fmt::format("map-{}", road.front());
    const auto open = [&] {
      app.Click("ClickSamllMap");
      app.Advance(1s);
      for (const std::string_view click : road) {
        app.Click(click);
        app.Advance(1s);
        AwaitAnswers(app);
      }
    };
    open();
    Look(app, name);
    OpenEachInside(
        app, before,
        [&](const std::string& button) { Look(app, fmt::format("{}-{}", name, button)); }, open,
        kRoadDepth);
    CloseNewPages(app, before);
  }
  notes_.ExpectNone();
}

INSTANTIATE_TEST_SUITE_P(Profiles, LumikoLayout, kEveryProfile, ProfileName);

class LumikoLayoutInLesson : public LumikoOnlineJourney,
                             public testing::WithParamInterface<Profile> {
 protected:
  /// Each of the classroom's panels, and what their buttons open `depth` levels down, looked at
  /// under `state`.
  void WalkTheClassroom(App& app, std::string_view state, int depth) {
    app.Activate();
    OpenEachInside(
        app, OpenBeside({"LiveLesson_"}),
        [&](const std::string& button) {
          notes_.Look(app, fmt::format("{}-{}", state, button), GetParam());
        },
        [&] {
          app.Activate();
          lumiko::LiveLessonBasic::ShowPage();
          app.Advance(1s);
        },
        depth);
  }

  LayoutNotes notes_;
};

TEST_P(LumikoLayoutInLesson, TheHudYieldsToTheClassroomsPanels) {
  StartServer();
  Environment::Table extra;
  if (GetParam().touch) extra = {{"platform", "android"}, {"touch", "true"}};
  App& teacher = StartPerson(extra);
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  PublishWorld(teacher, 1);
  PublishWorld(teacher, 2);
  SignIn(teacher, {.mobile = "13900000245", .nickname = kLongName, .title = "园丁"});
  lumiko_->Sql(
      "INSERT INTO classRooms(matchCode, openUserId, wevoraProjectId) VALUES ('245245', ?, 2)",
      {*Use<host::UserRecord>().id});
  teacher.Command("/liveLessonEntrance 245245");
  PlayUntil(teacher, [] { return IsIn() && lumiko::LiveLessonBasic::IsInLiveLesson(); });
  PlayUntil(teacher, [] { return host::FindPage("LiveLesson_left") != nullptr; });
  teacher.Advance(1s);
  notes_.Look(teacher, "lesson", GetParam());
  // With the list of students folded, and open again.
  teacher.Click("switch");
  teacher.Advance(1s);
  notes_.Look(teacher, "lesson-list-folded", GetParam());
  teacher.Click("switch");
  teacher.Advance(1s);
  notes_.Look(teacher, "lesson", GetParam());

  // A pupil comes in; what each of the classroom's panels opens, and what that opens, over the
  // HUD, on the pupil's screen and on the teacher's, whose room board leads to the settlement and
  // that to a pupil's grade.
  App& pupil = StartPerson(extra);
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  SignIn(pupil, {.mobile = "13900000246", .nickname = "小红同学"});
  pupil.Command("/liveLessonEntrance 245245");
  PlayUntil(pupil, [] { return IsIn() && host::FindPage("LiveLesson_left") != nullptr; });
  PlayUntil(teacher, [] { return !lumiko::LiveLessonBasic::GetStudents().empty(); });
  // The mini chat window stands beside the panels, as it does after the full one has closed.
  ShowMiniChat(pupil, [&] { notes_.Look(pupil, "pupil-chat", GetParam()); });
  ShowMiniChat(teacher, [&] { notes_.Look(teacher, "teacher-chat", GetParam()); });
  // The full window over the HUD's navigation, unfolded before it opened. The navigation unfolds
  // over its folded bar, which stays open underneath.
  notes_.Know("unfold ", "MainUIButtons_main_open.html without its shade");
  for (App* person : {&pupil, &teacher}) {
    person->Activate();
    person->Click("unfold");
    person->Until(
        [] { return Use<MainUIButtons>().IsOpen(MainUIButtons::Window::main_open_window); });
    ShowMiniChat(*person, [&] {
      notes_.Look(*person, person == &pupil ? "pupil-chat-navigation" : "teacher-chat-navigation",
                  GetParam());
    });
  }
  pupil.Advance(1s);
  notes_.Look(pupil, "pupil", GetParam());
  WalkTheClassroom(pupil, "pupil", 2);
  WalkTheClassroom(teacher, "teacher", 3);
  // On a phone the teacher builds beside the classroom's panels: the extra keys, folded and
  // unfolded, beside the list of students open and folded.
  if (GetParam().touch) {
    teacher.Activate();
    teacher.Command("/mode edit");
    teacher.Advance(1s);
    notes_.Look(teacher, "lesson-building", GetParam());
    // The corner keys unfolded, over the classroom's tools on the left, which step aside for them
    // and come back when they fold; then the block keys that Ctrl brings, and those that Ctrl+C
    // leaves, beside the classroom's list.
    struct Press {
      const char* key;
      std::chrono::milliseconds settle;
      const char* look;
    };
    for (const Press& press :
         {Press{"showBtn", 500ms, "lesson-building-corner"},
          Press{"setFuncConditionBtnbutton", 500ms, "lesson-building-corner-full"},
          Press{"Ctrl", 300ms, "lesson-building-block-keys"},
          Press{"CtrlCbutton", 300ms, "lesson-building-paste-keys"}}) {
      teacher.Click(press.key);
      teacher.Advance(press.settle);
      notes_.Look(teacher, press.look, GetParam());
    }
    teacher.Click("CtrlDbutton");
    teacher.Advance(300ms);
    teacher.Click("showBtn");
    teacher.Advance(500ms);
    EXPECT_TRUE(lumiko::LiveLessonBasic::Window("left").IsVisible());
    EXPECT_TRUE(lumiko::LiveLessonBasic::Window("bottom").IsVisible());
    teacher.Click("showExtraBtn");
    teacher.Advance(500ms);
    notes_.Look(teacher, "lesson-building-extra", GetParam());
    teacher.Click("showExtraBtn");
    teacher.Click("switch");
    teacher.Advance(1s);
    notes_.Look(teacher, "lesson-building-list-folded", GetParam());
    teacher.Click("switch");
    teacher.Command("/mode game");
    teacher.Advance(500ms);
  }

  // The commands' help over the chat line, beside the teacher's tools; on a phone the stick steps
  // aside while the chat's window is open.
  // The help is the line's own list of what may follow, and opens over the log above the line,
  // whose tabs wait under it until the line is sent or left.
  notes_.Know("mini_", "host/CommandHelpPage.html");
  teacher.Key("SLASH");
  teacher.UntilPage(lumiko::NewChatWindow::kPageName);
  teacher.UntilPage(host::CommandHelpPage::kPageName);
  teacher.Advance(100ms);
  notes_.Look(teacher, "lesson-commands", GetParam());
  Use<lumiko::NewChatWindow>().HideAll();
  teacher.UntilClosed(lumiko::NewChatWindow::kPageName);
  // On a phone the full window, closed, hands over to the mini one folded to its restore button,
  // clear of the stick that comes back and of the classroom's tools; restored and minimised again,
  // the same.
  if (GetParam().touch) {
    OpenFullChat(teacher);
    teacher.Click("chat_close");
    teacher.UntilPage(lumiko::NewChatWindow::kRestoreName);
    teacher.Click(lumiko::NewChatWindow::kRestoreName);
    teacher.UntilPage(lumiko::NewChatWindow::kPageName);
    teacher.Advance(100ms);
    notes_.Look(teacher, "lesson-chat-mini", GetParam());
    teacher.Click("mini_minimize");
    teacher.UntilPage(lumiko::NewChatWindow::kRestoreName);
    teacher.Advance(100ms);
    notes_.Look(teacher, "lesson-chat-minimized", GetParam());
    const auto stick = Use<lumiko::DirectionRocker>().getContainer();
    ASSERT_TRUE(stick->IsVisible());
    const auto restore = teacher.GetDriver().Find(lumiko::NewChatWindow::kRestoreName);
    ASSERT_TRUE(restore);
    const gui::Rect under = restore->rect.Intersection(stick->ScreenRect());
    EXPECT_TRUE(under.IsEmpty()) << "the restore button lies over the stick by " << under.width
                                 << " x " << under.height;
    teacher.Click(lumiko::NewChatWindow::kRestoreName);
    teacher.UntilPage(lumiko::NewChatWindow::kPageName);
    EXPECT_FALSE(stick->IsVisible());
    Use<lumiko::NewChatWindow>().HideAll();
    teacher.UntilClosed(lumiko::NewChatWindow::kPageName);
  }
  // Leaving the room by the menu brings the whole HUD back in the hall.
  teacher.Key("esc");
  teacher.Click("返回大厅");
  PlayUntil(teacher, [] {
    return IsIn() && !lumiko::LiveLessonBasic::IsInLiveLesson() &&
           Use<lumiko::MainUIButtons>().IsMoneyBarOpen();
  });
  teacher.Advance(1s);
  notes_.Look(teacher, "after-lesson", GetParam());
  notes_.ExpectNone();
}

INSTANTIATE_TEST_SUITE_P(Profiles, LumikoLayoutInLesson, kEveryProfile, ProfileName);

}  // namespace
}  // namespace tovimar::test
