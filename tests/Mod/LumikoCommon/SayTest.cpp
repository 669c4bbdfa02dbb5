#include "Mod/LumikoCommon/code/command/CommandManager.h"
#include "host/core/CommandManager.h"
#include "host/entities/EntityManager.h"
#include "tests/support/host/HostTest.h"

namespace tovimar::lumiko_common {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class SayTest : public test::HostTest {
 protected:
  void SetUp() override {
    Use<CommandManager>().init();
    StartHost(host::Mods{});
    EnterNewWorld();
    player_ = Use<host::EntityManager>().GetPlayer();
    notices_.clear();
  }

  /// What the player has over its head now, and whether it is drawn in front.
  std::pair<std::string, bool> Speech() const {
    const auto lines = player_->GetHeadOnLines();
    for (const auto& line : lines) {
      if (line.text != player_->GetName()) return {line.text, line.inFront};
    }
    return {};
  }

  bool Say(std::string_view line, bool byPlayer = true) {
    return Use<host::CommandManager>().RunCommand(line, byPlayer ? player_ : nullptr);
  }

  std::shared_ptr<host::Entity> player_;
};

TEST_F(SayTest, TheIssuerSaysTheTextForAWhileAndInFrontOnRequest) {
  ASSERT_TRUE(Say("/say2 hello there"));
  EXPECT_EQ(Speech(), std::pair(std::string("hello there"), false));
  Advance(4500ms);
  EXPECT_EQ(Speech().first, "") << "the default time";

  for (const char* line : {"/say2 -duration 5 -2d up", "/say2 -2d -duration 5 up"}) {
    ASSERT_TRUE(Say(line));
    EXPECT_EQ(Speech(), std::pair(std::string("up"), true)) << line;
    Advance(4900ms);
    EXPECT_EQ(Speech().first, "up") << line;
    Advance(200ms);
    EXPECT_EQ(Speech().first, "") << line;
  }
  ASSERT_TRUE(Say("/say2 -loud hi"));
  EXPECT_EQ(Speech().first, "hi");
  ASSERT_TRUE(Use<host::CommandManager>().RunTyped("/say2 typed"));
  EXPECT_EQ(Speech().first, "typed") << "the person's own player";
  EXPECT_THAT(notices_, IsEmpty());
}

TEST_F(SayTest, WhatNobodyCanSayGoesToTheChatAndAnEmptyTextNowhere) {
  ASSERT_TRUE(Say("/say2 @nobody hi"));
  ASSERT_TRUE(Say("/say2 from the console", false));
  ASSERT_TRUE(Say("/say2 -duration 5"));
  ASSERT_TRUE(Say("/say2"));
  EXPECT_THAT(notices_, ElementsAre("hi", "from the console"));
  EXPECT_EQ(Speech().first, "");

  player_->SetName("Alice");
  ASSERT_TRUE(Say("/say2 @Alice named", false));
  EXPECT_EQ(Speech().first, "named");
}

}  // namespace
}  // namespace tovimar::lumiko_common
