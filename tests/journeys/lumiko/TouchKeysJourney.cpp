#include <fmt/format.h>

#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameClient.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/Main.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/EditKeyboard.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/FeatKeyboard.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/Main.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchFuncKeyboard.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchVirtualKeyboard.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchVirtualKeyboardIcon.h"
#include "Mod/Lumiko/cellar/GUI/NewChat/ChatWindow.h"
#include "Mod/Lumiko/chat/newchat/NewChatWindow.h"
#include "Mod/Lumiko/chat/newchat/NewLumikoChatChannel.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/gui/Screen.h"
#include "host/blocks/BlockEngine.h"
#include "host/core/Filters.h"
#include "host/core/GameMode.h"
#include "host/entities/EntityManager.h"
#include "host/entities/PlayerController.h"
#include "host/online/UserRecord.h"
#include "host/ui/Page.h"
#include "host/ui/PageManager.h"
#include "host/view/SelectionManager.h"
#include "host/world/CreateNewWorld.h"
#include "host/world/Game.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/SignedIn.h"
#include "tests/journeys/lumiko/TouchPanels.h"
#include "tests/journeys/lumiko/TouchProfile.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// A phone's keys: the full keyboard that the icon opens over a text field, and the panels that
// stand in for the desktop's keys in edit mode. This machine plays the phone with
// `platform=android touch=true`.

namespace tovimar::test {
namespace {

using lumiko::EditKeyboard;
using lumiko::TouchVirtualKeyboardIcon;
using Type = gui::TouchEvent::Type;

class LumikoTouchKeys : public Journey, public testing::WithParamInterface<Profile> {
 protected:
  App& EnterWorld(const std::string& name) {
    App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, true)));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    Use<host::PlayerController>().canJumpInAir = false;
    Load(app, name);
    return app;
  }

  static void Load(App& app, const std::string& name, bool touch = true) {
    const std::string folder = *host::CreateNewWorld::CreateWorld({.worldname = name});
    Use<host::Game>().Start(folder);
    app.Until([] { return Use<host::Game>().IsStarted(); });
    if (touch) app.Until([] { return Use<lumiko::FeatKeyboard>().IsShown("jumpFeatBtn"); });
  }

  static gui::Point Middle(const gui::Rect& rect) {
    return {rect.x + rect.width / 2, rect.y + rect.height / 2};
  }
  static gui::Point KeyAt(lumiko::TouchVirtualKeyboard& keyboard, std::string_view name) {
    const auto* key = keyboard.Find(name);
    return {keyboard.left + (key->left + key->right) / 2,
            keyboard.top + (key->top + key->bottom) / 2};
  }

  void Shot(App& app, std::string_view what) {
    app.Shot(fmt::format("lumiko-{}-touch_{}", what, GetParam().name));
  }

  LumikoLocal lumiko_;
};

TEST_P(LumikoTouchKeys, TheIconsKeyboardTypesIntoTheFocusedFieldAndEscHidesIt) {
  App& app = EnterWorld("keys");
  gui::Screen& screen = Use<gui::Screen>();
  app.Until([] { return TouchVirtualKeyboardIcon::IsSingletonVisible(); });

  // The chat button opens the full chat window and closes it again into the mini one, folded to
  // its button so that the stick comes back; restored, its edit line takes the keyboard.
  const gui::Rect chat = Use<lumiko::FeatKeyboard>().getUIControl("newchatBtn")->ScreenRect();
  for (int tap = 0; tap < 2; ++tap) {
    screen.Touch(Type::Down, 1, Middle(chat));
    screen.Touch(Type::Up, 1, Middle(chat));
  }
  EXPECT_FALSE(Use<lumiko::newchat::NewChatWindowV2>().isshow);
  EXPECT_FALSE(host::FindPage(lumiko::NewChatWindow::kPageName));
  EXPECT_FALSE(lumiko::TouchMiniKeyboard::MovementYields());
  app.Click(lumiko::NewChatWindow::kRestoreName);
  app.Click("mini_say");
  app.Click(lumiko::NewChatEdit::kInput);

  const gui::Rect icon = TouchVirtualKeyboardIcon::GetSingleton().GetUIControl()->ScreenRect();
  screen.Touch(Type::Down, 2, Middle(icon));
  screen.Touch(Type::Up, 2, Middle(icon));
  auto& keyboard = TouchVirtualKeyboardIcon::GetSingleton().GetKeyBoard();
  ASSERT_TRUE(keyboard.IsVisible());
  EXPECT_TRUE(keyboard.IsFocusedMode());
  EXPECT_FALSE(screen.IsInputMethodEnabled());

  // One finger drags from Shift to S, then A is tapped.
  screen.Touch(Type::Down, 3, KeyAt(keyboard, "Shift"));
  screen.Touch(Type::Up, 3, KeyAt(keyboard, "S"));
  screen.Touch(Type::Down, 3, KeyAt(keyboard, "A"));
  screen.Touch(Type::Up, 3, KeyAt(keyboard, "A"));
  const auto edit = host::FindPage(lumiko::NewChatEdit::kPageName);
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->GetText(lumiko::NewChatEdit::kInput), "Sa");
  app.Advance(400ms);
  Shot(app, "keyboard");

  screen.Touch(Type::Down, 3, KeyAt(keyboard, "Esc"));
  screen.Touch(Type::Up, 3, KeyAt(keyboard, "Esc"));
  EXPECT_FALSE(keyboard.IsVisible());
  EXPECT_TRUE(screen.IsInputMethodEnabled());
  // The field took the Esc, so no menu opened.
  EXPECT_FALSE(host::FindPage("EscFramePage"));
  EXPECT_TRUE(TouchVirtualKeyboardIcon::IsSingletonVisible());

  // A pupil in a course of category 8 gets no icon.
  // The record of the course being entered, which its world keeps.
  Use<lumiko::SystemLumiko>().Coursewares = Record{{"category", 8}};
  Use<lumiko::SystemLumiko>().isLoadingCourse = true;
  Load(app, "course-8");
  app.Advance(500ms);
  EXPECT_FALSE(TouchVirtualKeyboardIcon::IsSingletonVisible());
}

TEST_P(LumikoTouchKeys, InEditModeThePanelsDeleteTheBlocksSelectedUnderAHeldCtrl) {
  App& app = EnterWorld("edit-a");
  auto& hud = Use<lumiko::MainUIButtons>();
  EXPECT_TRUE(hud.IsOpen(lumiko::MainUIButtons::Window::common_window));
  app.Command("/mode game");
  EXPECT_FALSE(Use<EditKeyboard>().IsShown(EditKeyboard::kFuncContainer));
  app.Command("/mode edit");
  ASSERT_TRUE(Use<EditKeyboard>().IsShown(EditKeyboard::kFuncContainer));
  // The next world keeps edit mode, and its HUD stays away.
  Load(app, "edit-b");
  EXPECT_FALSE(hud.IsOpen(lumiko::MainUIButtons::Window::common_window));
  EXPECT_TRUE(Use<EditKeyboard>().IsShown(EditKeyboard::kFuncContainer));

  gui::Screen& screen = Use<gui::Screen>();
  // A point of the screen that shows the ground.
  std::optional<host::PickResult> picked;
  gui::Point ground;
  for (double y = 0.55; y < 0.95 && !picked; y += 0.05) {
    ground = {screen.GetSize().width * 0.45, screen.GetSize().height * y};
    screen.MoveMouse(ground);
    picked = host::SelectionManager::MousePickBlock();
  }
  ASSERT_TRUE(picked);
  ASSERT_NE(Use<host::BlockEngine>().GetBlockId(picked->pos), 0);

  const gui::Point more = ButtonOnPanel(EditKeyboard::kFuncContainer, "showBtn");
  screen.Touch(Type::Down, 1, more);
  screen.Touch(Type::Up, 1, more);
  const gui::Point ctrl = ButtonOnPanel(EditKeyboard::kFuncContainer, "Ctrl");
  screen.Touch(Type::Down, 1, ctrl);
  screen.Touch(Type::Down, 2, ground);
  screen.Touch(Type::Up, 2, ground);
  EXPECT_EQ(Use<host::SelectionManager>().CountSelected(), 1);
  Shot(app, "edit-panels");
  screen.Touch(Type::Up, 1, ctrl);

  const gui::Point del = ButtonOnPanel("Delcontainer", "Delbutton");
  screen.Touch(Type::Down, 1, del);
  screen.Touch(Type::Up, 1, del);
  EXPECT_EQ(Use<host::BlockEngine>().GetBlockId(picked->pos), 0);
  EXPECT_EQ(Use<host::SelectionManager>().CountSelected(), 0);
  EXPECT_FALSE(Use<EditKeyboard>().IsShown("Delcontainer"));

  // The help button opens the page that says what the keys do.
  const gui::Point level =
      ButtonOnPanel("setFuncConditionBtncontainer", "setFuncConditionBtnbutton");
  screen.Touch(Type::Down, 1, level);
  screen.Touch(Type::Up, 1, level);
  const gui::Point help = ButtonOnPanel(EditKeyboard::kFuncContainer, "descBtn");
  screen.Touch(Type::Down, 1, help);
  screen.Touch(Type::Up, 1, help);
  app.UntilPage("FuncKeyboardDesc");
  Shot(app, "edit-help");
  app.Click("desc_close");
  app.UntilClosed("FuncKeyboardDesc");

  // The more button opens the extra panel, whose small keyboard is the icon's keyboard window.
  const gui::Point more2 = ButtonOnPanel(EditKeyboard::kExtraContainer, "showExtraBtn");
  screen.Touch(Type::Down, 1, more2);
  screen.Touch(Type::Up, 1, more2);
  EXPECT_EQ(
      Use<EditKeyboard>().ExtraButtons(),
      (std::vector<std::string>{"Tab", "ShiftTab", "showExtraBtn", "smallKeyboardBtn", "XBtn"}));
  const gui::Point small = ButtonOnPanel(EditKeyboard::kExtraContainer, "smallKeyboardBtn");
  screen.Touch(Type::Down, 1, small);
  screen.Touch(Type::Up, 1, small);
  auto& keyboard = Use<EditKeyboard>().GetKeyBoard();
  ASSERT_TRUE(keyboard.IsVisible());
  Shot(app, "edit-keyboard");
  // Its Tab key reaches the host while the panels stay.
  screen.Touch(Type::Down, 2, KeyAt(keyboard, "Tab"));
  EXPECT_TRUE(screen.IsKeyDown(gui::Key::Tab));
  screen.Touch(Type::Up, 2, KeyAt(keyboard, "Tab"));
  EXPECT_FALSE(screen.IsKeyDown(gui::Key::Tab));
  screen.Touch(Type::Down, 1, small);
  screen.Touch(Type::Up, 1, small);
  EXPECT_FALSE(keyboard.IsVisible());
}

INSTANTIATE_TEST_SUITE_P(Sizes, LumikoTouchKeys,
                         testing::Values(Profile{"1920x1080", true, 1920, 1080},
                                         Profile{"1024x768", true, 1024, 768}),
                         [](const auto& info) { return std::string(info.param.name); });

/// A pupil on a phone, signed in at a level, in a world of the service with the chat connected.
class LumikoTouchChat : public LumikoTouchKeys {
 protected:
  App& SignedInAtLevel(int level) {
    App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, true)));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    const std::string mobile = fmt::format("1390000091{}", level);
    lumiko_.SignUp(mobile, kPassword);
    lumiko_->Sql("UPDATE users SET level = ?, nickname = '小触' WHERE mobile = ?", {level, mobile});
    EXPECT_TRUE(LogIn(app, mobile, kPassword));
    for (const char* page : {"MainLogin", "LoginBGPage"}) {
      if (const auto shown = host::FindPage(page)) shown->CloseWindow();
    }
    if (lumiko_->Sql("SELECT id FROM worlds WHERE wevoraProjectId = 346").empty()) {
      lumiko_->Sql("INSERT INTO worlds(wevoraProjectId, name, world) VALUES (346, '课程', ?)",
                   {lumiko_.PublishWorld("touch-chat")});
    }
    app.Command("/loadworld 346");
    app.Until([] { return Use<host::Game>().IsStarted(); });
    ruz::GeneralGameClient::GetOptions().Set("worldKey", "touch-chat-world");
    Use<lumiko::NewLumikoChatChannel>().ConnectAfterSignIn();
    app.Until(
        [&] { return std::ranges::count(lumiko_->ChatUsers(), *Use<host::UserRecord>().id) > 0; });
    return app;
  }

  static constexpr char kPassword[] = "touch-chat-911";
  static constexpr char kNeedLevel[] = "升级正式账号且用户等级为3才能使用聊天功能";
  const ChinaTimeZone zone_;
};

// The chat button tells only a pupil below the chat's level that he may not chat; one who may
// types a line on the on-screen keyboard and its Enter sends it to the nearby channel.
TEST_P(LumikoTouchChat, TheChatButtonWarnsOnlyWhoMayNotChatAndTheKeyboardsEnterSendsTheLine) {
  for (const auto& [level, warned] : {std::pair{3, false}, {1, true}}) {
    SCOPED_TRACE(level);
    App& app = SignedInAtLevel(level);
    const gui::Rect chat = Use<lumiko::FeatKeyboard>().getUIControl("newchatBtn")->ScreenRect();
    Tap(Middle(chat));
    app.UntilPage(lumiko::newchat::NewChatWindowV2::kPageName);
    app.Advance(500ms);
    EXPECT_EQ(std::ranges::count(app.notices, kNeedLevel), warned ? 1 : 0);
    Shot(app, fmt::format("chat-button-level{}", level));
    if (warned) {
      app.Stop();
      continue;
    }

    // Back to the mini window, folded to its button, and on to its line.
    Tap(Middle(chat));
    app.Click(lumiko::NewChatWindow::kRestoreName);
    app.Click("mini_say");
    app.Click(lumiko::NewChatEdit::kInput);
    Tap(Middle(TouchVirtualKeyboardIcon::GetSingleton().GetUIControl()->ScreenRect()));
    auto& keyboard = TouchVirtualKeyboardIcon::GetSingleton().GetKeyBoard();
    ASSERT_TRUE(keyboard.IsVisible());
    for (const char* key : {"H", "I", "Space", "Y", "O", "U", "X", "Backspace"}) {
      Tap(KeyAt(keyboard, key));
    }
    const auto edit = host::FindPage(lumiko::NewChatEdit::kPageName);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->GetText(lumiko::NewChatEdit::kInput), "hi you");
    Shot(app, "chat-typed");
    Tap(KeyAt(keyboard, "Enter"));
    app.Until([&] {
      return std::ranges::any_of(lumiko_->ChatFrames(), [](const Value& frame) {
        return frame["cmd"] == Value("sendbranchmsg") &&
               frame["data"]["msgContent"] == Value("hi you");
      });
    });
    EXPECT_EQ(edit->GetText(lumiko::NewChatEdit::kInput), "");
    app.Stop();
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LumikoTouchChat,
                         testing::Values(Profile{"1920x1080", true, 1920, 1080},
                                         Profile{"1024x768", true, 1024, 768}),
                         [](const auto& info) { return std::string(info.param.name); });

/// The function key panel, which the host or a world program puts up through its filter, in both
/// profiles.
class LumikoFunctionKeys : public LumikoTouchKeys {};

TEST_P(LumikoFunctionKeys, ThePanelHoldsCtrlAndItsQuestionMarkExplainsTheKeys) {
  Environment::Table settings = ClientSettings(lumiko_, GetParam().touch);
  App& app = PassAgeQuestion(Start(settings));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  Use<host::PlayerController>().canJumpInAir = false;
  Load(app, "keys", GetParam().touch);
  const Value panel = host::ApplyFilters("Mod.Lumiko.Common.TouchMiniKeyboard.TouchFuncKeyboard");
  panel["show"].Call({true});
  gui::Screen& screen = Use<gui::Screen>();
  const gui::Point ctrl = ButtonOnPanel(lumiko::TouchFuncKeyboard::kName, "Ctrl");
  screen.Touch(Type::Down, 1, ctrl);
  screen.Touch(Type::Up, 1, ctrl);
  EXPECT_TRUE(screen.IsKeyDown(gui::Key::LeftControl));
  app.Shot(fmt::format("lumiko-funckeys-{}", GetParam().name));
  const gui::Point question = ButtonOnPanel(lumiko::TouchFuncKeyboard::kName, "questionBtn");
  screen.Touch(Type::Down, 1, question);
  screen.Touch(Type::Up, 1, question);
  app.UntilPage("FuncKeyboardDesc");
  app.Shot(fmt::format("lumiko-funckeys-help-{}", GetParam().name));
  app.Click("desc_close");
  app.UntilClosed("FuncKeyboardDesc");

  // DEL removes the selected block at the touch, before the finger lifts.
  host::BlockPos ground = Use<host::EntityManager>().GetPlayer()->GetBlockPos();
  ground.y -= 1;
  ASSERT_NE(Use<host::BlockEngine>().GetBlockId(ground), 0);
  Use<host::SelectionManager>().SelectBlock(ground);
  const gui::Point del = ButtonOnPanel(lumiko::TouchFuncKeyboard::kName, "DEL");
  screen.Touch(Type::Down, 1, del);
  EXPECT_EQ(Use<host::BlockEngine>().GetBlockId(ground), 0);
  screen.Touch(Type::Up, 1, del);
  panel["show"].Call({false});
  EXPECT_FALSE(screen.IsKeyDown(gui::Key::LeftControl));
}

INSTANTIATE_TEST_SUITE_P(Profiles, LumikoFunctionKeys, kEveryProfile, ProfileName);

}  // namespace
}  // namespace tovimar::test
