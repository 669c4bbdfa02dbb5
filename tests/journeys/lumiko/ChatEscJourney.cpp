#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Mod/Lumiko/cellar/GUI/NewChat/ChatWindow.h"
#include "Mod/Lumiko/cellar/GUI/NewChat/NewChatEdit.h"
#include "Mod/Lumiko/chat/newchat/NewChatWindow.h"
#include "Mod/Lumiko/chat/newchat/NewLumikoChatChannel.h"
#include "engine/gui/Screen.h"
#include "host/ui/CommandHelpPage.h"
#include "host/ui/PageManager.h"
#include "host/world/CreateNewWorld.h"
#include "host/world/Game.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/FullChat.h"
#include "tests/journeys/lumiko/TouchProfile.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// Esc on each road of the chat closes what lies in front, one layer a press, and the ESC menu
// comes after the last: the mini line, the full window with its line, the name menu over it and
// the channel list over either line, each giving the keys back to the line it lay over. The
// pictures go to $TOVIMAR_SHOTS.

namespace tovimar::test {
namespace {

using lumiko::NewChatEdit;
using lumiko::NewChatWindow;
using lumiko::newchat::NewChatEditV2;
using lumiko::newchat::NewChatWindowV2;

/// Where the mini window goes when the full one closes: a desktop shows it, a touch screen folds
/// it to its button beside the stick.
constexpr char kBack[] = "back";

struct Road {
  const char* name;
  /// What is in front after each Esc, the last of them the ESC menu.
  std::vector<std::string> after;
  bool full = false;
  const char* typed = nullptr;
  bool nameMenu = false;
  bool channelList = false;
  /// A channel chosen in the open list, which closes it.
  const char* chosen = nullptr;
};

class LumikoChatEsc : public Journey, public testing::WithParamInterface<Profile> {
 protected:
  App& EnterWorld() {
    App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, GetParam().touch)));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    const std::string folder = *host::CreateNewWorld::CreateWorld({.worldname = "chat-esc"});
    Use<host::Game>().Start(folder);
    app.Until([] { return Use<host::Game>().IsStarted(); });
    return app;
  }

  /// The layer in front, with the text of the line where a line is in front.
  static std::string Front() {
    if (host::FindPage("EscFramePage")) return "menu";
    if (host::FindPage(NewChatWindowV2::kPopName)) return "name menu";
    // Only an open channel list shows its options as controls: "附近" besides its tab.
    const std::vector<gui::Control> shown = Use<gui::Screen>().Root().ListControls();
    if (std::ranges::count_if(shown, [](const gui::Control& control) {
          return control.kind == gui::Control::Kind::Button && control.label == "附近";
        }) > 1) {
      return "list";
    }
    if (host::FindPage(NewChatWindowV2::kPageName)) {
      return "full:" + Use<NewChatEditV2>().GetPage()->GetText(NewChatEditV2::kInput);
    }
    if (const auto line = Use<NewChatEdit>().GetPage()) {
      return "line:" + line->GetText(NewChatEdit::kInput);
    }
    return host::FindPage(NewChatWindow::kPageName) ? "mini" : "none";
  }

  LumikoLocal lumiko_;
};

TEST_P(LumikoChatEsc, EachEscClosesWhatLiesInFront) {
  const Road roads[] = {
      {.name = "mini-line", .after = {"line:", kBack, "menu"}, .typed = "说到一半"},
      {.name = "full", .after = {kBack, "menu"}, .full = true},
      {.name = "full-line",
       .after = {"full:", "full:", kBack, "menu"},
       .full = true,
       .typed = "说到一半"},
      {.name = "name-menu",
       .after = {"full:", "full:", kBack, "menu"},
       .full = true,
       .nameMenu = true},
      {.name = "name-menu-over-line",
       .after = {"full:说到一半", "full:", "full:", kBack, "menu"},
       .full = true,
       .typed = "说到一半",
       .nameMenu = true},
      {.name = "channel-list",
       .after = {"full:", "full:", kBack, "menu"},
       .full = true,
       .channelList = true},
      {.name = "channel-list-over-line",
       .after = {"full:说到一半", "full:", "full:", kBack, "menu"},
       .full = true,
       .typed = "说到一半",
       .channelList = true},
      {.name = "mini-channel-list", .after = {"line:", kBack, "menu"}, .channelList = true},
      {.name = "mini-channel-list-over-line",
       .after = {"line:说到一半", "line:", kBack, "menu"},
       .typed = "说到一半",
       .channelList = true},
      // A channel chosen empties the line, which keeps the keys.
      {.name = "mini-channel-chosen",
       .after = {kBack, "menu"},
       .typed = "说到一半",
       .channelList = true,
       .chosen = "家族"},
      {.name = "channel-chosen",
       .after = {"full:", kBack, "menu"},
       .full = true,
       .typed = "说到一半",
       .channelList = true,
       .chosen = "家族"},
      // A command keeps its "/" at the first Esc, with the commands' help, which
      // goes with the line. Last: the "/" stays in the line for the next time it opens.
      {.name = "mini-command", .after = {"line:/", kBack, "menu"}, .typed = "/tip"},
      {.name = "full-command",
       .after = {"full:/", "full:/", kBack, "menu"},
       .full = true,
       .typed = "/tip"},
  };
  App& app = EnterWorld();
  const std::string back = GetParam().touch ? "none" : "mini";
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    app.Activate();
    Use<NewChatWindow>().ShowAllPage();
    app.UntilPage(NewChatWindow::kPageName);
    if (road.full) {
      OpenFullChat(app);
    } else {
      app.Click("mini_say");
      app.UntilPage(NewChatEdit::kPageName);
    }
    if (road.typed) app.Type(road.full ? NewChatEditV2::kInput : NewChatEdit::kInput, road.typed);
    if (road.nameMenu) {
      Use<NewChatWindowV2>().OnClickName("900345:小红同学", "你好", "1");
      app.UntilPage(NewChatWindowV2::kPopName);
    }
    if (road.channelList) {
      app.Click("channelselect2");
      app.Until([] { return Front() == "list"; });
    }
    if (road.chosen) {
      app.Click(road.chosen);
      app.Until([] { return Front() != "list"; });
      const auto line = road.full ? Use<NewChatEditV2>().GetPage() : Use<NewChatEdit>().GetPage();
      EXPECT_EQ(line->GetText("channelselect2"), road.chosen) << "the click went past the list";
    }
    app.Advance(500ms);
    app.Shot(fmt::format("chat-esc-{}-{}", road.name, GetParam().name));

    for (std::size_t press = 0; press < road.after.size(); ++press) {
      SCOPED_TRACE(fmt::format("Esc {}", press + 1));
      const std::string expected = road.after[press] == kBack ? back : road.after[press];
      app.Key("Escape");
      app.Until([&] { return Front() == expected; });
      EXPECT_EQ(Front(), expected);
      if (press == 0) app.Shot(fmt::format("chat-esc-{}-after-{}", road.name, GetParam().name));
    }
    EXPECT_EQ(host::FindPage(host::CommandHelpPage::kPageName), nullptr) << "help without a line";
    // The menu's own Esc closes it again.
    app.Key("Escape");
    app.UntilClosed("EscFramePage");
  }
}

INSTANTIATE_TEST_SUITE_P(Profiles, LumikoChatEsc, kEveryProfile, ProfileName);

// The full window's minimise leaves nothing of it over the world, the mini window (or its button
// on a touch screen) takes its place, and the full window opens again; the mini window's family
// tab is chosen and shown as the channel of its line.
TEST_P(LumikoChatEsc, TheFullWindowMinimisedGivesTheWorldBackAndOpensAgain) {
  App& app = EnterWorld();
  Use<NewChatWindow>().ShowAllPage();
  app.UntilPage(NewChatWindow::kPageName);
  OpenFullChat(app);
  app.Type(NewChatEditV2::kInput, "说到一半");
  app.Click("chat_minimize");
  app.UntilClosed(NewChatWindowV2::kPageName);
  app.Advance(500ms);
  EXPECT_FALSE(host::FindPage(NewChatWindowV2::kMaskName)) << "the shade stayed";
  EXPECT_FALSE(host::FindPage(NewChatWindowV2::kPopName));
  EXPECT_EQ(Front(), GetParam().touch ? "none" : "mini");
  app.Shot(fmt::format("chat-minimized-{}", GetParam().name));

  // The line half typed before is there again.
  OpenFullChat(app);
  app.UntilPage(NewChatWindowV2::kMaskName);
  EXPECT_EQ(Use<NewChatEditV2>().GetText(), "说到一半");
  app.Shot(fmt::format("chat-reopened-{}", GetParam().name));
  app.Click("chat_minimize");
  app.UntilClosed(NewChatWindowV2::kPageName);

  Use<NewChatWindow>().ShowAllPage();
  app.UntilPage(NewChatWindow::kPageName);
  app.Click("mini_tab_4");
  app.Until([] { return Use<lumiko::NewLumikoChatChannel>().current_channel == 4; });
  app.Click("mini_say");
  app.UntilPage(NewChatEdit::kPageName);
  EXPECT_EQ(Use<NewChatEdit>().GetPage()->GetText("channelselect2"), "家族");
  app.Shot(fmt::format("chat-mini-family-{}", GetParam().name));
}

}  // namespace
}  // namespace tovimar::test
