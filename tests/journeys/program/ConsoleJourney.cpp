#include <csignal>
#include <filesystem>
#include <regex>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "engine/gui/Image.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/process/Process.h"

namespace tovimar::test {
namespace {

using testing::HasSubstr;

/// A tip that outlives the wait between its line and the next one: the program runs on the
/// machine's clock, and a loaded machine can hold it up for longer than a tip's usual five seconds.
std::string LastingTip(std::string_view text) {
  return fmt::format("/tip -duration 600000 {}\n", text);
}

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
  const auto run =
      RunProgram(CommandLine(), "/nonsense\n:nonsense\n" + LastingTip("你好") + ":text\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.errors, HasSubstr("line 1: 未知命令：/nonsense"));
  EXPECT_THAT(run.errors, HasSubstr("line 2: unknown command"));
  EXPECT_THAT(run.output, HasSubstr("你好"));
}

TEST_F(Console, AClickOnAControlThatIsGoneIsReportedAndTheLinesAfterItAreObeyed) {
  // Written a line at a time, as a person at the console would, in each client.
  for (const char* profile : {"profile=host", "profile=lumiko"}) {
    Process tovimar(CommandLine({profile}));
    tovimar.Write(":click 不在这里\n");
    ASSERT_TRUE(tovimar.WaitForText("line 1: no control \"不在这里\"")) << profile;
    tovimar.Write(LastingTip("之后") + ":text\n");
    EXPECT_TRUE(tovimar.WaitForText("之后")) << profile << tovimar.Errors();
    tovimar.CloseInput();
    EXPECT_EQ(tovimar.Wait(), 1) << profile << tovimar.Errors();
  }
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
  tovimar.Write(LastingTip("ready") + ":text\n");
  ASSERT_TRUE(tovimar.WaitForText("ready")) << tovimar.Errors();
  tovimar.Signal(SIGTERM);
  EXPECT_EQ(tovimar.Wait(), 0) << tovimar.Errors();
}

// A fresh clone has nothing built, and its first build takes minutes: the script's own help must
// answer without one, and name every option and setting that the application's help names.
TEST_F(Console, TheRunScriptAnswersHelpAtOnceWithEveryOptionOfTheApplication) {
  const TempFolder clone;
  std::filesystem::create_directories(clone / "scripts");
  std::filesystem::copy_file(SourceFolder() / "scripts/run", clone / "scripts/run");

  for (const char* asking : {"--help", "-h"}) {
    const auto script =
        RunProgram({"bash", (clone / "scripts/run").string(), "--data", "x", asking});
    ASSERT_EQ(script.status, 0) << asking << ": " << script.errors;
    EXPECT_THAT(script.output, HasSubstr("first run")) << asking;

    const auto application = RunProgram({Program("tovimar"), "--help"});
    ASSERT_EQ(application.status, 0) << application.errors;
    const std::regex named(R"((?:^|\n)\s+(?:-\w,)?(--[\w-]+|[a-z_]+=[\w.-]*))");
    int names = 0;
    for (auto it =
             std::sregex_iterator(application.output.begin(), application.output.end(), named);
         it != std::sregex_iterator(); ++it, ++names) {
      EXPECT_THAT(script.output, HasSubstr((*it)[1].str())) << asking;
    }
    EXPECT_GE(names, 10);
  }
}

}  // namespace
}  // namespace tovimar::test
