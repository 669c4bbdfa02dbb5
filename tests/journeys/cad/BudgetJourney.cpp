/*
 * Runs the real program as a child process in a temporary folder and checks its exit status, its
 * error text and the files it leaves. Two tests give a script more cubes than a small memory limit
 * allows; the last passes a malformed setting.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/fs/Files.h"
#include "tests/support/process/Process.h"

namespace tovimar::test {
namespace {

using testing::HasSubstr;

// Ten million cubes, far more than the limit of 4 used below permits.
constexpr std::string_view kManyCubes = "for i=1,1e7 do cube(1) end";

class BuildBudgets : public testing::Test {
 protected:
  // Puts the program's path first and runs it in the temporary folder, so bare file names resolve
  // there.
  Finished Run(const std::vector<std::string>& arguments) const {
    std::vector<std::string> all{Program("tovimar")};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return RunProgram(all, {}, {.folder = folder_.Path()});
  }

  TempFolder folder_;
};

TEST_F(BuildBudgets, AModelTooLargeForItsBudgetLeavesTheOutputAsItWas) {
  WriteFile(folder_ / "cubes.cad.zem", kManyCubes);
  // An earlier output whose text must survive the failed build.
  WriteFile(folder_ / "cubes.stl", "earlier");
  const Finished run = Run({"cad", "--setting", "cad_memory_limit=4", "cubes.cad.zem"});
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.errors, HasSubstr("the model needs more memory than a build may use"));
  EXPECT_EQ(fs::ReadFile(folder_ / "cubes.stl").ValueOr({}), "earlier");
}

TEST_F(BuildBudgets, VoxelizingAScriptKeepsToTheSameBudget) {
  WriteFile(folder_ / "cubes.cad.zem", kManyCubes);
  const Finished run =
      Run({"voxelize", "cubes.cad.zem", "-o", "cubes.bmax", "--setting", "cad_memory_limit=4"});
  EXPECT_NE(run.status, 0);
  EXPECT_THAT(run.errors, HasSubstr("more memory"));
  EXPECT_FALSE(fs::Exists(folder_ / "cubes.bmax"));
}

TEST_F(BuildBudgets, ASettingThatIsNoPairIsAUsageError) {
  // The script is never written, so the error must come from the argument itself.
  const Finished run = Run({"cad", "--setting", "cad_memory_limit", "x.cad.zem"});
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.errors, HasSubstr("--setting needs name=value"));
}

}  // namespace
}  // namespace tovimar::test
