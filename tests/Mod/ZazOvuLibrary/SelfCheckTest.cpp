/*
 * Runs the CAD library's self-checks and holds them to three promises: they pass and leave object
 * pooling off, a failing case stops the run and repeats from the seed in its trace, and the
 * inspections print no nan. The tests read the printed lines through NewLog, so they call it after
 * the run they judge.
 */
#include "Mod/ZazOvuLibrary/services/CSGService.h"
#include "Mod/ZazOvuLibrary/testcase/Inspections.h"
#include "Mod/ZazOvuLibrary/testcase/TestFrame.h"
#include "Mod/ZazOvuLibrary/utils/ObjectPool.h"
#include "engine/runtime/Time.h"
#include "tests/Mod/ZazOvuLibrary/CadTest.h"

namespace tovimar::cad::testcase {
namespace {

using SelfCheck = CadTest;

TEST_F(SelfCheck, PassesAndLeavesLaterBuildsAlone) {
  TestFrame().Run();
  const std::string trace = NewLog();
  EXPECT_THAT(trace,
              testing::StartsWith(fmt::format("TestFrame: *******TestConnector.test_Clone*******\n"
                                              "TestFrame: seed = {}\nTestFrame: loop = 1\n",
                                              UnixTime())));
  EXPECT_THAT(trace, HasSubstr("TestFrame: tableext.splice = 1,7,8,2,4\n"
                               "TestFrame: tableext.splice = 1,7,8,8,2,4\n"
                               "TestFrame: tableext.slice = 5,8\n"
                               "TestFrame: tableext.slice = 1,2,4,5,8,9\n"
                               "TestFrame: tableext.reverse = 9,8,5\n"));
  EXPECT_FALSE(Use<Pooling>().useObjectPool);
  // A unit sphere holds 4π/3, about 4.19, so a build made after the self-check still gives the
  // right solid.
  EXPECT_NEAR(Volume(CSGService::Build("sphere({fn=100})").csgNodeValues), 4.19, 0.01);
}

TEST_F(SelfCheck, StopsAtTheFirstFailureWhoseSeedRepeatsItsInputs) {
  std::vector<Vec3> inputs;
  int checkLine = 0;
  // The third draw brings the size to 3, so the requirement fails there and not before.
  const Case failsInLoopThree = [&](Draws& draws) {
    inputs.push_back(draws.RandomVector3d());
    // This must stay directly above the requirement, since the expected message names that line.
    checkLine = __LINE__ + 1;
    Require(inputs.size() < 3);
  };
  TestFrame frame;
  frame.RegistTestSuit("A", {{"Test_no", failsInLoopThree}, {"test_it", failsInLoopThree}});
  try {
    frame.Run();
    ADD_FAILURE() << "the third loop must fail";
  } catch (const CheckFailed& failed) {
    // The place is the check's own, not the frame's.
    EXPECT_EQ(failed.what(), fmt::format("SelfCheckTest.cpp:{}: assertion failed!", checkLine));
  }
  EXPECT_FALSE(Use<Pooling>().useObjectPool);
  const std::string trace = NewLog();
  EXPECT_THAT(trace, testing::MatchesRegex("TestFrame: [*]+A.test_it.*loop = 3\n"));

  // Emptying the list restarts the count; with three old entries the replay would fail in its
  // first loop.
  const std::vector<Vec3> first = std::exchange(inputs, {});
  // With the clock moved on, a seed taken from the time would differ from the printed one.
  Advance(1h);
  const std::int64_t seed = std::stoll(trace.substr(trace.find("seed = ") + 7));
  EXPECT_THROW(TestFrame::ReplayRandom(seed, 4, failsInLoopThree), CheckFailed);
  EXPECT_EQ(inputs, first);
  EXPECT_NE(first[0], first[1]);
}

TEST_F(SelfCheck, EveryInspectionPrintsRealNumbers) {
  for (const Inspection& inspection : Inspections()) {
    inspection.run();
    const std::string printed = NewLog();
    EXPECT_THAT(printed, HasSubstr("TestFrame: ")) << inspection.name;
    EXPECT_THAT(printed, Not(HasSubstr("nan"))) << inspection.name;
  }
}

}  // namespace
}  // namespace tovimar::cad::testcase
