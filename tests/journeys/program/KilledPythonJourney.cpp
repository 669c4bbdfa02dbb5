/*
 * Checks that a SIGKILL during a running code block costs a world only its unsaved edits and
 * leaves no child process behind. The first program builds the world, saves it, edits it again and
 * starts the endless Python loop; its children are listed just before the kill and must then
 * vanish. The saved revision and the code are next read straight from the region files, before a
 * second program opens the same data folder, saves and ends normally. The world on the disk is the
 * only state that passes between the two programs.
 */
#include <csignal>
#include <sstream>
#include <thread>

#include <gmock/gmock.h>

#include "engine/core/Text.h"
#include "engine/data/Xml.h"
#include "host/blocks/BlockTypes.h"
#include "host/blocks/RegionFile.h"
#include "host/world/WorldPaths.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/process/Process.h"

namespace tovimar::test {
namespace {

using testing::HasSubstr;
using testing::Not;

// The literal holds a backslash and an n instead of real line breaks, so that the /setblock
// command carrying it stays one line of console input.
constexpr char kProgram[] = "print('running')\\nn = 0\\nwhile True:\\n    n += 1\\n";
constexpr host::BlockPos kCodeBlock{19203, 5, 19202};

/// The processes that `parent` started and that still run.
std::vector<pid_t> ChildrenOf(pid_t parent) {
  // Linux lists children per thread, so each task of the parent is read. The parent must still
  // run: its /proc folder goes with it.
  std::vector<pid_t> children;
  for (const auto& task :
       std::filesystem::directory_iterator(fmt::format("/proc/{}/task", parent))) {
    std::istringstream ids(ReadFile(task.path() / "children"));
    for (pid_t child = 0; ids >> child;) children.push_back(child);
  }
  return children;
}

// A dead process that has not been reaped yet still counts, as its /proc entry remains.
bool Runs(pid_t process) { return std::filesystem::exists(fmt::format("/proc/{}", process)); }

/// The real program, killed while a Python code block runs in a world that has edits made after
/// its last save, and started again on the same data folder.
class KilledPython : public testing::Test {
 protected:
  std::unique_ptr<Process> Start(std::vector<std::string> more = {}) const {
    const std::vector<std::string> isolating = IsolatingSettingWords();
    more.insert(more.begin(), isolating.begin(), isolating.end());
    // Both inserts go to the front, so the later one comes first: program and its options, then
    // the isolating settings, then the caller's words.
    more.insert(more.begin(), {Program("tovimar"), "--headless", "--data", data_.Path(),
                               "code_block_time_limit=100000"});
    return std::make_unique<Process>(more);
  }

  static std::string Then(std::string_view word) {
    return fmt::format("/tip -duration 600000 {}\n:until {}\n:text\n", word, word);
  }

  std::filesystem::path World() const { return data_ / "worlds/ViduvaVover/w"; }

  std::int64_t Revision() const {
    return text::ParseInteger(ReadFile(World() / host::kRevisionFile)).value_or(-1);
  }

  /// Every region of the world as it is on the disk; each must read.
  host::BlockStore SavedBlocks(host::EntityNodes& entities) const {
    host::BlockStore blocks;
    for (const auto& entry : std::filesystem::directory_iterator(World() / host::kRegionsFolder)) {
      const auto region = host::Region::FromFileName(entry.path().filename().string());
      if (!region) {
        ADD_FAILURE() << "a stray file among the regions: " << entry.path();
        continue;
      }
      const auto read = host::ReadRegion(*region, ReadFile(entry.path()), blocks, entities);
      EXPECT_TRUE(read) << entry.path() << ": " << read.Message();
    }
    return blocks;
  }

  /// The program that the code block holds on the disk.
  std::string SavedProgram() const {
    // The two fallback texts lack the expected code, so a caller's match fails and shows which
    // part was missing.
    host::EntityNodes entities;
    SavedBlocks(entities);
    const auto found = entities.find(kCodeBlock);
    if (found == entities.end()) return "no code block";
    const auto node = xml::FromValue(found->second);
    const xml::Node* code = node ? node->Child("cmd") : nullptr;
    return code ? code->InnerText() : "no code";
  }

  TempFolder data_;
};

TEST_F(KilledPython, AWorldWhoseProgramWasRunningOpensWithWhatWasSaved) {
  // ASSERT macros can't be used in a lambda that returns a value, so failures in here are only
  // recorded.
  const std::int64_t saved = [&] {
    const auto tovimar = Start();
    tovimar->Write(fmt::format(
        ":click offline\n:click create_world\n:type new_world_name w\n:key enter\n"
        ":until 19200 5 19200\n/setblock 19200 5 19205 (0 0 9) 10:3\n"
        "/setblock {} {} {} CodeBlock:768 {{name=\"entity\", attr={{langConfigFile=\"zem\", "
        "codeLanguageType=\"python\"}}, {{name=\"cmd\", \"{}\"}}}}\n/save\n",
        kCodeBlock.x, kCodeBlock.y, kCodeBlock.z, kProgram));
    tovimar->Write(Then("saved"));
    EXPECT_TRUE(tovimar->WaitForText("saved")) << tovimar->Errors();
    const std::int64_t revision = Revision();
    // Edits after the save, then the run.
    tovimar->Write(
        fmt::format("/setblock 19210 5 19210 (0 0 40) 10:5\n/activate {} {} {}\n"
                    ":until running\n:text\n",
                    kCodeBlock.x, kCodeBlock.y, kCodeBlock.z));
    EXPECT_TRUE(tovimar->WaitForText("running")) << tovimar->Errors();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The transpiler service that the program started.
    const std::vector<pid_t> services = ChildrenOf(tovimar->Id());
    // With an empty list the check that no service runs would pass without proving anything.
    EXPECT_FALSE(services.empty());
    tovimar->Signal(SIGKILL);
    // 128 plus signal 9 gives 137.
    EXPECT_EQ(tovimar->Wait(), 128 + SIGKILL);
    // It goes with the program that started it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::ranges::any_of(services, Runs) && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_FALSE(std::ranges::any_of(services, Runs));
    return revision;
  }();
  // Stops here if the first run recorded a failure, since the rest relies on its world.
  ASSERT_FALSE(HasFailure());

  // What the last save wrote is whole, and the run wrote nothing half.
  EXPECT_EQ(Revision(), saved);
  EXPECT_THAT(SavedProgram(), HasSubstr("while True:"));

  const auto again = Start({"world=w"});
  again->Write(":click offline\n:until 19200\n" + Then("loaded"));
  ASSERT_TRUE(again->WaitForText("loaded")) << again->Errors();
  again->Write("/save\n" + Then("saved again"));
  ASSERT_TRUE(again->WaitForText("saved again")) << again->Errors();
  again->CloseInput();
  EXPECT_EQ(again->Wait(), 0) << again->Errors();
  EXPECT_THAT(again->Errors(), Not(HasSubstr("保存失败")));

  host::EntityNodes entities;
  const host::BlockStore blocks = SavedBlocks(entities);
  // The saved line starts at z 19205 and reaches 9 further, to 19214, so 19209 lies on it.
  EXPECT_EQ(blocks.Get({19200, 5, 19209}).data, 3) << "saved before the run";
  // The unsaved line would run from z 19210 to 19250; id 0 at 19230 means that no block is there.
  EXPECT_EQ(blocks.Get({19210, 5, 19230}).id, 0) << "made after the save, and lost with the kill";
  EXPECT_THAT(SavedProgram(), HasSubstr("while True:"));
  for (const auto& entry : std::filesystem::recursive_directory_iterator(World())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
  }
}

}  // namespace
}  // namespace tovimar::test
