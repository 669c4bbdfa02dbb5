#include <csignal>

#include <gmock/gmock.h>

#include "engine/fs/Zip.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/process/Process.h"

namespace tovimar::test {
namespace {

using testing::HasSubstr;

/// A code block that would sort for about a day, behind a lever that is on.
constexpr std::string_view kEndless =
    "print('spinning') local t = {} for i = 1, 1e5 do t[i] = i end "
    "for j = 1, 1e8 do table.sort(t) end";

class FrozenScript : public testing::Test {
 protected:
  std::vector<std::string> CommandLine(std::vector<std::string> more = {}) const {
    const std::vector<std::string> isolating = IsolatingSettingWords();
    more.insert(more.begin(), isolating.begin(), isolating.end());
    more.insert(more.begin(), {Program("tovimar"), "--headless", "--verbose", "--data",
                               data_.Path(), "profile=host"});
    return more;
  }

  static std::string Then(std::string_view word) {
    return fmt::format("/tip -duration 600000 {}\n:until {}\n:text\n", word, word);
  }

  TempFolder data_;
};

TEST_F(FrozenScript, AnArchiveWhoseCodeNeverEndsIsStoppedByItsTimeAndBySigterm) {
  // Its time slice stops the block while the world is built, and the program goes on answering.
  Process builder(CommandLine());
  builder.Write(
      fmt::format(":click create_world\n:type new_world_name w\n:key enter\n:until 19200 5 19200\n"
                  "/setblock 19203 5 19202 CodeBlock {}\n/setblock 19203 6 19202 Lever:8\n",
                  kEndless));
  builder.Write(Then("answering") + "/save\n" + Then("saved"));
  ASSERT_TRUE(builder.WaitForText("saved")) << builder.Errors();
  EXPECT_THAT(builder.Errors(), HasSubstr("the script has run for too long"));
  builder.CloseInput();
  ASSERT_EQ(builder.Wait(), 0) << builder.Errors();

  zip::Writer archive;
  ASSERT_TRUE(archive.AddTree(data_ / "worlds/ViduvaVover/w", "w/"));
  WriteFile(data_ / "worlds/ViduvaVover/frozen.zip", *archive.ToBytes());

  // With all the time in the world, only the signal stops it; the program then ends in order (the
  // wait is long only because a loaded machine may take seconds to tear a sanitised process down).
  Process player(CommandLine({"code_block_time_limit=100000"}));
  player.Write("/loadworld frozen.zip\n");
  ASSERT_TRUE(player.WaitForText("spinning")) << player.Errors();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  player.Signal(SIGTERM);
  EXPECT_EQ(player.Wait(std::chrono::seconds(30)), 0) << player.Errors();
  EXPECT_THAT(player.Errors(), HasSubstr("the script was stopped"));
}

}  // namespace
}  // namespace tovimar::test
