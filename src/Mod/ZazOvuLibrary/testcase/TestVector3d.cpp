/*
 * Times the making of vectors with and without New, and checks that a transformed normal can be
 * scaled back to unit length. The times are only logged, so a slow run does not fail the suite.
 */
#include "Mod/ZazOvuLibrary/testcase/Print.h"
#include "Mod/ZazOvuLibrary/testcase/Suits.h"
#include "Mod/ZazOvuLibrary/utils/ObjectPool.h"
#include "engine/runtime/Stopwatch.h"

namespace tovimar::cad::testcase {
namespace {

constexpr std::string_view kTag = "TestVector3D";

// The pointer to each vector is dropped before the next one is made. Writing the trace is part of
// the measured time.
double SecondsFor100(std::shared_ptr<Vec3> (*make)()) {
  const Stopwatch stopwatch;
  for (int i = 0; i < 100; ++i) Print(*make());
  return stopwatch.Seconds();
}

void PoolSpeed(Draws&) {
  const auto direct = [] { return std::make_shared<Vec3>(1, 2, 3); };
  const auto pooled = [] { return New<Vec3>(1, 2, 3); };
  ObjectPool<Vec3>& pool = ObjectPool<Vec3>::GetInstance();
  log::Info(kTag, "new directly used {:.3f} seconds\n", SecondsFor100(direct));
  log::Info(kTag, "new new_from_pool first used {:.3f} seconds\n", SecondsFor100(pooled));
  log::Info(kTag, "pool size = {}\n", pool.Size());
  // Clearing comes between the two pooled runs, so sizes and times can be compared before and
  // after.
  pool.ClearPool();
  log::Info(kTag, "pool size = {}\n", pool.Size());
  log::Info(kTag, "new new_from_pool second used {:.3f} seconds\n", SecondsFor100(pooled));
}

void TransformNormal(Draws& draws) {
  const Vec3 normal = draws.RandomNormal3d();
  const Vec3 result = math::Unit(draws.RandomMatrix().TransformDirection(normal));
  Print(normal, result);
  Require(NumberEquals(glm::length(result), 1));
}

}  // namespace

Suit TestVector3D() { return {{"test_poolSpeed", PoolSpeed}, {"test_transform", TransformNormal}}; }

}  // namespace tovimar::cad::testcase
