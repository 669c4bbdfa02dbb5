/*
 * Checks the parts of the chat that the user sees: text helpers, the formatting of lines, the
 * broadcast strip, the send rules of both edit lines, the placement of the mini window and the
 * width of bubbles. The helpers are called directly, while pages are opened in a test runtime and
 * looked up by name after Settle. Hours are judged in local time, so the fixtures that depend on
 * them fix the zone to UTC and undo it afterwards. The edit line tests run without a chat
 * connection, so a text that passes the rules is still refused by the channel.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Mod/Lumiko/cellar/GUI/NewChat/ChatWindow.h"
#include "Mod/Lumiko/cellar/GUI/NewChat/NewChatEdit.h"
#include "Mod/Lumiko/chat/newchat/ChatView.h"
#include "Mod/Lumiko/chat/newchat/NewChatWindow.h"
#include "Mod/Lumiko/chat/newchat/NewLumikoChatChannel.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/gui/Font.h"
#include "host/core/CommandManager.h"
#include "host/ui/CommandHelpPage.h"
#include "host/ui/MessageBox.h"
#include "host/ui/PageManager.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/lumiko/LumikoTest.h"

namespace tovimar::lumiko {
namespace {

using chatview::BroadcastStrip;
using chatview::FilterURL;
using chatview::InsertStringAt;
using chatview::WeightedLength;
using testing::ElementsAre;

// Builds a record in the shape in which the chat channel hands messages on. `more` is merged last,
// to add marks such as `vip` or the channel.
Value Message(std::string userId, std::string text, Record more = {}) {
  Record data{
      {"userId", std::move(userId)}, {"userNickName", "小红"}, {"msgContent", std::move(text)}};
  data.Merge(more);
  return Record{{"type", "OnMsg"}, {"data", std::move(data)}};
}

TEST(ChatView, WeighsCharactersAboveAsciiAsTwo) {
  EXPECT_EQ(WeightedLength(""), 0u);
  EXPECT_EQ(WeightedLength("abc"), 3u);
  EXPECT_EQ(WeightedLength("你好a"), 5u);
  // A lone lead byte at the end still counts as a character of two.
  EXPECT_EQ(WeightedLength("a\xe4"), 3u);
}

TEST(ChatView, FindsWorldLinksAndLeavesOtherLinks) {
  struct Case {
    const char* text;
    std::optional<std::string> world;
    std::string slot;
    std::string rest;
  };
  const std::vector<Case> cases = {
      {"来玩 http://x.cn/?visit_url=42@3", "42", "3", "来玩 "},
      {"http://a/?visit_url=12@3 和 http://b/other", "12", "3", " 和 "},
      {"http://a/?visit_url=7", "7", "", ""},
      {"https://a/?visit_url=42@3", std::nullopt, "", "https://a/?visit_url=42@3"},
      {"http://a/plain 然后 http://b/?visit_url=5", std::nullopt, "",
       "http://a/plain 然后 http://b/?visit_url=5"},
      {"没有链接", std::nullopt, "", "没有链接"},
      {"http:// x http://y/?visit_url=&visit_url=8", "8", "", "http:// x "},
  };
  for (const Case& c : cases) {
    const chatview::LinkedText linked = FilterURL(c.text);
    EXPECT_EQ(linked.worldId, c.world) << c.text;
    EXPECT_EQ(linked.slot, c.slot) << c.text;
    EXPECT_EQ(linked.text, c.rest) << c.text;
  }
  // A peer's message may be far longer than the edit box lets anyone type.
  const std::string slot(200'000, 'x');
  const chatview::LinkedText linked = FilterURL("看 http://a/?visit_url=9@" + slot + " 吧");
  EXPECT_EQ(linked.worldId, "9");
  EXPECT_EQ(linked.slot, slot);
  EXPECT_EQ(linked.text, "看  吧");
}

TEST(ChatView, InsertsAfterACharacterAndClampsTheIndex) {
  using Inserted = std::pair<std::string, std::size_t>;
  // The index counts characters, not bytes: 1 is after the three bytes of the first character. The
  // second part of the result is the index actually used, so 9 comes back as 2, the length of the
  // text, and -3 as 0.
  EXPECT_EQ(InsertStringAt("你好", "们", 1), Inserted("你们好", 1));
  EXPECT_EQ(InsertStringAt("你好", "!", 9), Inserted("你好!", 2));
  EXPECT_EQ(InsertStringAt("ab", "-", -3), Inserted("-ab", 0));
}

TEST(ChatView, APrivateTextLosesOnlyTheNamePrefix) {
  // Only "@", a name and a colon form the prefix. With a blank in place of the colon the text is
  // the user's own and stays.
  EXPECT_EQ(NewChatEdit::PrivateText("@小红:你好"), "你好");
  EXPECT_EQ(NewChatEdit::PrivateText("@123 你好"), "@123 你好");
  EXPECT_EQ(NewChatEdit::PrivateText("@小红 你好"), "@小红 你好");
  EXPECT_EQ(NewChatEdit::PrivateText("你好"), "你好");
}

class ChatTimeZone : public test::RuntimeTest {
 protected:
  void SetUp() override {
    // The zone belongs to the whole process and is taken up by the C library at tzset, so both
    // set-up and tear-down need the pair of calls, and later tests would keep UTC without the
    // second.
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override {
    unsetenv("TZ");
    tzset();
  }
};

TEST_F(ChatTimeZone, AMemberLineAndASystemLineAreFormed) {
  // The strip goes by `vip`, while the row of the mini window below is marked a member's by
  // `fromVip`.
  EXPECT_EQ(BroadcastStrip::Format(Message("9", "灯笼", {{"vip", true}})), "[VIP][小红]:灯笼");
  // The user id "0" makes it a system line: red, and with no colon after the name.
  const Value system = NewChatWindow::Row(Message("0", "系统维护"));
  EXPECT_EQ(system["title"], Value("[小红]"));
  EXPECT_EQ(system["titleColor"], Value("#ff0000"));
  const Value member = NewChatWindow::Row(Message("9", "hi", {{"fromVip", true}}));
  EXPECT_EQ(member["title"], Value("[VIP][小红] ："));
  EXPECT_EQ(member["textColor"], Value("#ff9600"));
  const Value privateLine = NewChatWindow::Row(Message("9", "hi", {{"msgChannel", "private"}}));
  EXPECT_EQ(privateLine["title"], Value("[小红] 对 [我] 说："));
}

TEST_F(ChatTimeZone, TheChatIsClosedFromTenAtNightToEight) {
  // Counts from a fixed midnight, so at(22, 0) is 1710460800 + 79200 = 1710540000.
  const auto at = [](int hour, int minute) {
    return std::int64_t{1710460800} + hour * 3600 + minute * 60;  // 2024-03-15 00:00 UTC
  };
  // The closed span goes over midnight, takes in 22:00 itself and ends just before 8:00.
  EXPECT_FALSE(chatview::IsClosedHour(at(21, 59)));
  EXPECT_TRUE(chatview::IsClosedHour(at(22, 0)));
  EXPECT_TRUE(chatview::IsClosedHour(at(7, 59)));
  EXPECT_FALSE(chatview::IsClosedHour(at(8, 0)));
}

TEST_F(ChatTimeZone, BroadcastLinesSlideInRestAndGiveWayOneAtATime) {
  BroadcastStrip strip;
  // The lines are queued in order and only the front one moves; the strip starts its animation
  // with the first.
  for (const char* text : {"一", "二", "三"}) strip.AddBroadCastLine(Message("9", text));
  ASSERT_EQ(strip.Queue().size(), 3u);
  EXPECT_EQ(strip.Queue().front().words, "[小红]:一");
  EXPECT_TRUE(strip.IsAnimating());
  EXPECT_EQ(strip.X(), BroadcastStrip::kStripWidth);

  // (940 - 79) / 3 steps of 20 ms, then the step that notices.
  Advance(std::chrono::milliseconds(20 * 288));
  EXPECT_EQ(strip.Queue().front().state, BroadcastStrip::State::Resting);
  // 287 steps of 3 bring the line from 940 to 79, and the step after them changes the state
  // without moving it. The range leaves room for one step's rounding.
  EXPECT_GE(strip.X(), 77);
  EXPECT_LT(strip.X(), 80);
  // With others waiting, a resting line gives way within a second. The next one is then at the
  // front but has not begun to move.
  Advance(std::chrono::milliseconds(1000));
  ASSERT_EQ(strip.Queue().size(), 2u);
  EXPECT_EQ(strip.Queue().front().words, "[小红]:二");
  EXPECT_EQ(strip.Queue().front().state, BroadcastStrip::State::Waiting);
  // Time enough for the two lines left. The animation stops with the empty queue, so no timer goes
  // on for nothing.
  Advance(std::chrono::seconds(30));
  EXPECT_TRUE(strip.Queue().empty());
  EXPECT_FALSE(strip.IsAnimating());
}

/// The send rules of the edit lines, over a host whose chat is not connected: a text that passes
/// the rules reaches the chat, which refuses it ("connect is close"), and a refused one stays.
class ChatEditRules : public test::LumikoTest {
 protected:
  void SetUp() override {
    // The base goes first here and last in TearDown, so the store and the chat are used only while
    // its set-up stands.
    LumikoTest::SetUp();
    setenv("TZ", "UTC", 1);
    tzset();
    // Level 3 and noon satisfy the other send rules, so that a refusal in a test comes from the
    // rule it is about.
    Use<Store>().Set(keys::kUserInfo, Record{{"self_level", Record{{"current_level", 3}}}});
    Use<NewLumikoChatChannel>().timeNow = 1710504000;  // 12:00
  }
  void TearDown() override {
    unsetenv("TZ");
    tzset();
    LumikoTest::TearDown();
  }

  // Looks for any message box, not for its text, so a box left open would count for the next text
  // too.
  static bool TooLongShown() { return host::FindPage(host::MessageBox::kPageName) != nullptr; }

  /// Sends `text` on `channel` from the full window's line; whether the length rule refused it.
  bool RefusedAsTooLong(const std::string& text, int channel) {
    auto& edit = Use<newchat::NewChatEditV2>();
    edit.ShowPage();
    // The length limit depends on the current channel, so it is set before the click.
    Use<NewLumikoChatChannel>().current_channel = channel;
    edit.SetEditorText(text);
    edit.OnClickSend();
    Settle();
    const bool refused = TooLongShown();
    // The answer has been read by now; closing the box lets the next call start without one.
    if (const auto box = host::FindPage(host::MessageBox::kPageName)) box->CloseWindow();
    Settle();
    return refused;
  }
};

TEST_F(ChatEditRules, TheFullLineWeighsItsText) {
  const auto han = [](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "字";
    return text;
  };
  // In channel 1 the limit is a weight of 60: 30 of these characters at 2 each just fit and 31
  // make 62, as 60 letters fit and 61 do not. Channel 3 takes 20 characters, a weight of 40, and
  // refuses 21, which weigh 42.
  EXPECT_FALSE(RefusedAsTooLong(han(30), 1));
  EXPECT_TRUE(RefusedAsTooLong(han(31), 1));
  EXPECT_FALSE(RefusedAsTooLong(std::string(60, 'a'), 1));
  EXPECT_TRUE(RefusedAsTooLong(std::string(61, 'a'), 1));
  EXPECT_FALSE(RefusedAsTooLong(han(20), 3));
  EXPECT_TRUE(RefusedAsTooLong(han(21), 3));
  // Blanks do not count: they are taken out.
  EXPECT_FALSE(RefusedAsTooLong(std::string(60, 'a') + "   ", 1));
}

TEST_F(ChatEditRules, ARefusedTextStaysAndABlankOneEmptiesTheBox) {
  auto& edit = Use<newchat::NewChatEditV2>();
  edit.ShowPage();
  edit.SetEditorText("晚上好");
  Use<NewLumikoChatChannel>().timeNow = 1710540000;  // 22:00
  edit.OnClickSend();
  EXPECT_EQ(edit.GetText(), "晚上好");
  // The box is emptied although the hour is closed, so a blank text is dealt with whatever the
  // time.
  edit.SetEditorText("   ");
  edit.OnClickSend();
  EXPECT_EQ(edit.GetText(), "");
}

TEST_F(ChatEditRules, AFullPrivateLineGoesToTheConversationOnScreen) {
  auto& chat = Use<NewLumikoChatChannel>();
  // The conversation on screen is with 7, while the target still names 8 from before. Sending has
  // to take the id from `private_curr_userId` and the nickname from the matching entry of the
  // list.
  chat.private_user_list.push_back({.userId = "7", .userNickName = "小绿"});
  chat.private_curr_userId = "7";
  chat.touser = ChatTarget{.id = "8", .nickname = "小紫"};
  EXPECT_FALSE(RefusedAsTooLong("你好", 3));
  // The target stays set although the closed connection refuses the text.
  ASSERT_TRUE(chat.touser);
  EXPECT_EQ(chat.touser->id, "7");
  EXPECT_EQ(chat.touser->nickname, "小绿");
}

TEST_F(ChatEditRules, TheMiniLineMeasuresBytesAfterTheFilter) {
  auto& edit = Use<NewChatEdit>();
  edit.ShowPage();
  std::string text;
  // 41 characters of three bytes are 123 bytes, too many here; 40 make 120. The full window would
  // weigh those 40 as 80 and refuse them.
  for (int i = 0; i < 41; ++i) text += "字";
  edit.SetEditorText(text);
  edit.OnClickSend();
  Settle();
  EXPECT_TRUE(TooLongShown());
  EXPECT_EQ(edit.GetText(), text);
  // Forty fit; the closed connection refuses them, and the line stays to be sent again.
  edit.SetEditorText(text.substr(3));
  // `substr(3)` drops the three bytes of one whole character, so the text stays valid UTF-8.
  edit.OnClickSend();
  EXPECT_EQ(edit.GetText(), text.substr(3));
}

class ChatPlacement : public test::RuntimeTest {};

TEST_F(ChatPlacement, PhonesGiveTheMiniWindowATallerEditLineAndBothKeepItClearOfTheHud) {
  struct Case {
    const char* platform;
    gui::Rect log;
    gui::Rect edit;
  };
  // The log ends where the edit line starts: -465 + 250 = -215 on the desktop, -335 + 285 = -50 on
  // the phone. The edit line then ends at -215 + 30 = -185 and at -50 + 50 = 0.
  const std::vector<Case> cases = {
      {"win32", {160, -465, 700, 250}, {160, -215, 700, 30}},
      {"android", {160, -335, 700, 285}, {160, -50, 700, 50}},
  };
  for (const Case& c : cases) {
    // The platform is set before the restart so that the new runtime starts with it, and the
    // window is fetched only afterwards.
    environment_.platform = c.platform;
    Restart();
    auto& mini = Use<NewChatWindow>();
    mini.InitSystem();
    mini.ShowAllPage();
    mini.ShowEditPage(false);
    Settle();
    // A page that is not open gives an empty rectangle, which fails the comparison instead of
    // following a null pointer.
    const auto rectOf = [](const char* name) {
      const auto page = host::FindPage(name);
      return page ? page->Params().rect : gui::Rect{};
    };
    const gui::Rect log = rectOf(NewChatWindow::kPageName);
    const gui::Rect edit = rectOf(NewChatEdit::kPageName);
    EXPECT_EQ(std::tie(log.x, log.y, log.width, log.height),
              std::tie(c.log.x, c.log.y, c.log.width, c.log.height))
        << c.platform;
    EXPECT_EQ(std::tie(edit.x, edit.y, edit.width, edit.height),
              std::tie(c.edit.x, c.edit.y, c.edit.width, c.edit.height))
        << c.platform;
  }
}

TEST_F(ChatEditRules, ATypedCommandShowsTheUsageOfThoseItMayName) {
  auto& commands = Use<host::CommandManager>();
  // Holds the registrations until the end of the test, so the three commands stay known while the
  // texts are typed.
  Lifetime kept;
  for (const char* name : {"gotoworld", "goto", "give"}) {
    kept.Keep(commands.Register({.name = name, .quickRef = fmt::format("/{} x", name)}));
  }
  // No page and a page without rows both give an empty list, so the closing of the page is checked
  // with FindPage instead.
  const auto shown = [] {
    std::vector<std::string> lines;
    const auto page = host::FindPage(host::CommandHelpPage::kPageName);
    if (!page) return lines;
    for (const Value& row : page->GetValue("commands").Items())
      lines.push_back(row["text"].TextOr());
    return lines;
  };
  auto& edit = Use<NewChatEdit>();
  edit.ShowPage();
  const auto type = [&](const std::string& text) {
    edit.SetEditorText(text);
    edit.OnKeyUp();
    Settle();
  };
  // A name still being typed matches by its beginning, and the shorter command is listed first
  // although it was registered second.
  type("/go");
  EXPECT_THAT(shown(), ElementsAre("/goto x", "/gotoworld x"));
  // Once a blank ends the name it has to match in full, so "gotoworld" is no longer listed.
  type("/goto 1,2,3");
  EXPECT_THAT(shown(), ElementsAre("/goto x"));
  // A bare slash names no command yet and fills all rows of the page; a text without the slash,
  // next, closes it.
  type("/");
  EXPECT_EQ(shown().size(), host::CommandHelpPage::RowCount());
  type("go");
  EXPECT_EQ(host::FindPage(host::CommandHelpPage::kPageName), nullptr);
  type("/gi");
  EXPECT_THAT(shown(), ElementsAre("/give x"));
  edit.OnClickSend();
  EXPECT_EQ(host::FindPage(host::CommandHelpPage::kPageName), nullptr);
}

TEST_F(ChatEditRules, TheLogKeepsTheNewest101Lines) {
  auto& window = Use<newchat::NewChatWindowV2>();
  window.ShowChatLogPage();
  // 102 lines, "0" to "101", are one too many, so "0" is dropped and "1" becomes the oldest.
  for (int i = 0; i < 102; ++i) window.AppendChatMessage(Message("9", std::to_string(i)), false);
  ASSERT_EQ(window.Log().Records().size(), chatview::kMaxLogLines);
  EXPECT_EQ(window.Log().Records().front()["data"]["msgContent"], Value("1"));
  // A value that is no record is ignored, and does not push out a line either.
  window.AppendChatMessage(Value("not a record"), true);
  EXPECT_EQ(window.Log().Records().size(), chatview::kMaxLogLines);
}

/// A bubble of the full window is as wide as its text in the bubble's font and its edges, within
/// the log; a member's (VIP) is wider still, and a long private line wraps at a fixed width.
TEST_F(ChatEditRules, ABubbleIsAsWideAsItsTextAndAMembersWider) {
  const auto measure = [](std::string_view text) {
    return static_cast<std::int64_t>(
        std::ceil(gui::TextWidth(text, {.family = "System", .size = 22})));
  };
  const std::string words = "大家好";
  const std::int64_t measured = measure(words);
  // Makes sure that the font really measures the text; with widths of zero the cases below would
  // compare only constants.
  ASSERT_GT(measured, 20);
  // Narrow letters: a width guessed from the length would be far too wide.
  const std::string narrow(16, 'i');
  ASSERT_LT(measure(narrow), 16 * 8);
  const std::string han41 = [] {
    std::string text;
    for (int i = 0; i < 21; ++i) text += "字";
    return text;
  }();
  const struct {
    const char* name;
    std::string text;
    bool vip;
    int channel;
    std::int64_t width;
  } cases[] = {
      {"short", words, false, 1, measured + 35},
      {"narrow letters", narrow, false, 1, measure(narrow) + 35},
      {"a member's short line", "a", true, 1, 115},
      {"a member's line", words, true, 1, std::max<std::int64_t>(85, measured + 35) + 30},
      {"long", std::string(200, 'W'), false, 1, 792},
      {"a member's long line", std::string(200, 'W'), true, 1, 822},
      {"long and private", han41, false, 3, 550},
      {"short and private", words, false, 3, measured + 35},
  };
  auto& window = Use<newchat::NewChatWindowV2>();
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    // Row reads the current channel to choose between the private width and the measured one, so
    // it is set first.
    Use<NewLumikoChatChannel>().current_channel = row.channel;
    const Value drawn = window.Row(Message("9", row.text, {{"vip", row.vip}}));
    EXPECT_EQ(drawn["bubbleWidth"].ToInteger(), row.width);
  }
}

}  // namespace
}  // namespace tovimar::lumiko
