/*
 * Runs the self-check: Run fills the table of suites, RunSuit goes through the cases of one, and
 * RandomLoopShell picks the seed with which ReplayRandom repeats a case. Suites and cases run in
 * order of name, since both tables are maps. A failed Require throws through all of these, so no
 * later case runs.
 */
#include "Mod/ZazOvuLibrary/testcase/TestFrame.h"

#include <filesystem>

#include "Mod/ZazOvuLibrary/testcase/Suits.h"
#include "Mod/ZazOvuLibrary/utils/ObjectPool.h"
#include "engine/core/ScopeExit.h"
#include "engine/runtime/Time.h"

namespace tovimar::cad::testcase {

void TestFrame::Run() {
  // Must be a named variable: a temporary would end before the first suite.
  const auto pooling = ScopedAssign(Use<Pooling>().useObjectPool, true);
  // A suite registered earlier under one of these names is replaced.
  RegistTestSuit("TestVector3D", TestVector3D());
  RegistTestSuit("TestObjectPool", TestObjectPool());
  RegistTestSuit("TestVertex", TestVertex());
  RegistTestSuit("TestLine3D", TestLine3D());
  RegistTestSuit("TestLine2D", TestLine2D());
  RegistTestSuit("TestConnector", TestConnector());
  RegistTestSuit("TestOrthoNormalBasis", TestOrthoNormalBasis());
  RegistTestSuit("TestPolygon", TestPolygon());
  RegistTestSuit("TestTableExt", TestTableExt());
  for (const auto& [name, suit] : suits_) RunSuit(name, suit);
}

void TestFrame::RegistTestSuit(std::string name, Suit suit) {
  suits_.insert_or_assign(std::move(name), std::move(suit));
}

void TestFrame::RunSuit(std::string_view name, const Suit& suit) {
  for (const auto& [caseName, test] : suit) {
    if (!caseName.starts_with("test_") || !test) continue;
    log::Info(kTraceTag, "*******{}.{}*******", name, caseName);
    RandomLoopShell(test);
  }
}

void TestFrame::RandomLoopShell(const Case& test) {
  constexpr int kLoops = 10;
  const std::int64_t seed = UnixTime();
  log::Info(kTraceTag, "seed = {}", seed);
  // ReplayRandom stops before loopTimes, so 11 gives loops 1 to 10.
  ReplayRandom(seed, kLoops + 1, test);
}

void TestFrame::ReplayRandom(std::int64_t seed, int loopTimes, const Case& test) {
  // One Draws serves all loops, so loop 4 can be reached only through loops 1 to 3; a failure
  // there is repeated with loopTimes 5.
  Draws draws(seed);
  for (int loop = 1; loop < loopTimes; ++loop) {
    log::Info(kTraceTag, "loop = {}", loop);
    test(draws);
  }
}

void Require(bool holds, const char* file, int line) {
  if (holds) return;
  const std::string name = std::filesystem::path(file).filename();
  throw CheckFailed(fmt::format("{}:{}: assertion failed!", name, line));
}

}  // namespace tovimar::cad::testcase
