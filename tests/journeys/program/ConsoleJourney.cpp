#include <csignal>

#include <gmock/gmock.h>

#include "engine/gui/Image.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/process/Process.h"

namespace tovimar::test {
namespace {

using testing::HasSubstr;

class Console : public testing::Test {
 protected:
  std::vector<std::string> CommandLine(std::vector<std::string> more = {}) const {
    const std::vector<std::string> isolating = IsolatingSettingWords();
    more.insert(more.begin(), isolating.begin(), isolating.end());
    more.insert(more.begin(), {Program("tovimar"), "--headless", "--data", data_.Path()});
    return more;
  }

  TempFolder data_;
};

TEST_F(Console, PhotographsTheFirstScreen) {
  const auto run =
      RunProgram(CommandLine({"screen=800x600"}), ":shot a.png", {.folder = data_.Path()});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(gui::Image::Load(data_ / "a.png")->Width(), 800);
}

TEST_F(Console, AFailedLineIsExplainedAndTheRestStillRuns) {
  const auto run = RunProgram(CommandLine(), "/nonsense\n:nonsense\n/tip 你好\n:text\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.errors, HasSubstr("line 1: 未知命令：/nonsense"));
  EXPECT_THAT(run.errors, HasSubstr("line 2: unknown command"));
  EXPECT_THAT(run.output, HasSubstr("你好"));
}

TEST_F(Console, ReadsWhatIsWrittenOverTheWorld) {
  const auto run = RunProgram(CommandLine({"profile=host"}),
                              ":click create_world\n:type new_world_name w\n:key enter\n"
                              ":until 19200 5 19200\n/setblock ~3 ~ ~ Sign 欢迎\n:text\n");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_THAT(run.output, HasSubstr("欢迎"));
}

TEST_F(Console, BadArgumentsAndDamagedSettingsStopItWithAMessage) {
  for (const char* argument : {"--nonsense", "nonsense", "screen=1x1"}) {
    const auto run = RunProgram(CommandLine({argument}));
    EXPECT_EQ(run.status, 2) << argument;
    EXPECT_THAT(run.errors, HasSubstr(argument));
  }

  WriteFile(data_ / "settings.json", "{\"lang\": ");
  const auto run = RunProgram(CommandLine());
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.errors, HasSubstr("settings.json is damaged"));
  EXPECT_EQ(ReadFile(data_ / "settings.json"), "{\"lang\": ");
}

TEST_F(Console, StopsInOrderOnSigterm) {
  Process tovimar(CommandLine());
  tovimar.Write("/tip ready\n:text\n");
  ASSERT_TRUE(tovimar.WaitForText("ready")) << tovimar.Errors();
  tovimar.Signal(SIGTERM);
  EXPECT_EQ(tovimar.Wait(), 0) << tovimar.Errors();
}

}  // namespace
}  // namespace tovimar::test
