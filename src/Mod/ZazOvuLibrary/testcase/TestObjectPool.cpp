/*
 * Checks that two vertices built one after the other by New are separate objects.
 */
#include "Mod/ZazOvuLibrary/csg/CSGVertex.h"
#include "Mod/ZazOvuLibrary/testcase/Suits.h"
#include "Mod/ZazOvuLibrary/utils/ObjectPool.h"

namespace tovimar::cad::testcase {
namespace {

void ConsecutiveObjectsDiffer(Draws&) {
  const auto first = New<CSGVertex>(Vec3{1, 2, 3}, Vec3{0, 1, 0});
  const auto second = New<CSGVertex>(Vec3{2, 3, 4}, Vec3(0.7));
  // Read only after the second vertex is built: a shared object would now hold pos (2, 3, 4).
  Require(first->pos == Vec3{1, 2, 3} && first->normal == Vec3{0, 1, 0});
  Require(second->pos == Vec3{2, 3, 4} && second->normal == Vec3(0.7));
}

}  // namespace

Suit TestObjectPool() { return {{"test_ObjectPool", ConsecutiveObjectsDiffer}}; }

}  // namespace tovimar::cad::testcase
