#include <csignal>

#include <gmock/gmock.h>

#include "engine/core/Text.h"
#include "host/blocks/BlockTypes.h"
#include "host/blocks/RegionFile.h"
#include "host/world/WorldPaths.h"
#include "tests/journeys/program/FolderWatch.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/process/Process.h"

namespace tovimar::test {
namespace {

using testing::HasSubstr;
using testing::Not;

/// Where the save that is being killed stands when the kill arrives.
enum class KillPoint {
  /// The first file is being written aside.
  Staging,
  /// The staged files have been committed by their rename.
  Committed,
  /// The first region has been moved into the world.
  MovingIn,
};

std::string NameOf(KillPoint point) {
  switch (point) {
    case KillPoint::Staging:
      return "Staging";
    case KillPoint::Committed:
      return "Committed";
    case KillPoint::MovingIn:
      return "MovingIn";
  }
  return "";
}

/// The real program, killed while it saves a world that has more than two hundred regions: two
/// lines of colour blocks across the whole world, whose colour every save changes.
class KilledSave : public testing::TestWithParam<KillPoint> {
 protected:
  static constexpr int kOldColour = 0xF00;
  static constexpr int kNewColour = 0x0F0;

  std::vector<std::string> CommandLine(std::vector<std::string> more = {}) const {
    const std::vector<std::string> isolating = IsolatingSettingWords();
    more.insert(more.begin(), isolating.begin(), isolating.end());
    more.insert(more.begin(),
                {Program("tovimar"), "--headless", "--data", data_.Path(), "profile=host"});
    return more;
  }

  static std::string Paint(int colour) {
    return fmt::format("/setblock 0 10 5 (29999 0 0) 10:{0}\n/setblock 5 10 0 (0 0 29999) 10:{0}\n",
                       colour);
  }

  /// Has the console say the word once all lines before it are done.
  static std::string Then(std::string_view word) {
    return fmt::format("/tip -duration 600000 {}\n:until {}\n:text\n", word, word);
  }

  std::filesystem::path World() const { return data_ / "worlds/ViduvaVover/w"; }
  std::filesystem::path Staging() const { return data_ / "worlds/.saving"; }

  std::int64_t Revision() const {
    return text::ParseInteger(ReadFile(World() / host::kRevisionFile)).value_or(-1);
  }

  /// The colours of the lines, which cross 235 regions; more than one is a mix.
  std::set<int> LineColours() const {
    std::set<int> colours;
    int crossed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(World() / host::kRegionsFolder)) {
      const auto region = host::Region::FromFileName(entry.path().filename().string());
      if (!region) {
        ADD_FAILURE() << "a stray file among the regions: " << entry.path();
        continue;
      }
      host::BlockStore blocks;
      host::EntityNodes entities;
      const auto read = host::ReadRegion(*region, ReadFile(entry.path()), blocks, entities);
      EXPECT_TRUE(read) << entry.path() << ": " << read.Message();
      const host::BlockPos origin = region->Origin();
      std::vector<host::BlockPos> onLines;
      if (region->z == 0) onLines.push_back({origin.x + 20, 10, 5});
      if (region->x == 0) onLines.push_back({5, 10, origin.z + 20});
      for (const host::BlockPos pos : onLines) {
        ++crossed;
        colours.insert(blocks.Get(pos).data);
      }
    }
    EXPECT_EQ(crossed, 2 * 118);
    return colours;
  }

  /// Leaves the program killed at that point of its second save.
  void KillDuringSave(KillPoint point) {
    Process tovimar(CommandLine());
    tovimar.Write(
        ":click create_world\n:type new_world_name w\n:key enter\n:until 19200 5 19200\n" +
        Paint(kOldColour) + "/save\n" + Then("saved"));
    ASSERT_TRUE(tovimar.WaitForText("saved")) << tovimar.Errors();
    oldRevision_ = Revision();
    ASSERT_EQ(LineColours(), std::set{kOldColour});

    tovimar.Write(Paint(kNewColour) + Then("painted"));
    ASSERT_TRUE(tovimar.WaitForText("painted")) << tovimar.Errors();
    const bool toTheWorld = point == KillPoint::MovingIn;
    FolderWatch watch(toTheWorld ? World() / host::kRegionsFolder : Staging(),
                      point == KillPoint::Staging ? IN_CREATE : IN_MOVED_TO);
    tovimar.Write("/save\n");
    ASSERT_TRUE(watch.WaitFor(point == KillPoint::Committed ? ".committed"
                              : toTheWorld                  ? ".region"
                                                            : ""));
    tovimar.Signal(SIGKILL);
    ASSERT_EQ(tovimar.Wait(), 128 + SIGKILL);
  }

  /// What the kill left aside of the world: "none", "staged" or "committed".
  std::string LeftAside() const {
    std::string left = "none";
    for (const auto& entry : std::filesystem::directory_iterator(Staging())) {
      left = entry.path().extension() == ".committed" ? "committed" : "staged";
    }
    return left;
  }

  TempFolder data_;
  std::int64_t oldRevision_ = 0;
};

TEST_P(KilledSave, TheNextStartHasTheOldWorldOrTheNewOneAndSavesAgain) {
  ASSERT_NO_FATAL_FAILURE(KillDuringSave(GetParam()));
  const std::string left = LeftAside();
  RecordProperty("left_aside", left);
  // Files staged but not yet committed are worth nothing; a commit is carried through.
  const bool old = left == "staged";
  EXPECT_EQ(old, GetParam() == KillPoint::Staging) << left;

  const int colour = old ? kOldColour : kNewColour;
  Process again(CommandLine({"world=w"}));
  again.Write(":until 19200\n" + Then("loaded"));
  ASSERT_TRUE(again.WaitForText("loaded")) << again.Errors();
  // The world is whole before anybody saves it again.
  EXPECT_EQ(Revision(), oldRevision_ + (old ? 0 : 1));
  EXPECT_EQ(LineColours(), std::set{colour});

  again.Write("/setblock 19210 10 19210 10:1\n/save\n" + Then("saved again"));
  ASSERT_TRUE(again.WaitForText("saved again")) << again.Errors();
  again.CloseInput();
  EXPECT_EQ(again.Wait(), 0) << again.Errors();
  EXPECT_THAT(again.Errors(), Not(HasSubstr("保存失败")));
  EXPECT_EQ(Revision(), oldRevision_ + (old ? 1 : 2));
  EXPECT_EQ(LineColours(), std::set{colour});
  EXPECT_TRUE(std::filesystem::is_empty(Staging()));
  for (const auto& entry : std::filesystem::recursive_directory_iterator(World())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(At, KilledSave,
                         testing::Values(KillPoint::Staging, KillPoint::Committed,
                                         KillPoint::MovingIn),
                         [](const auto& info) { return NameOf(info.param); });

}  // namespace
}  // namespace tovimar::test
