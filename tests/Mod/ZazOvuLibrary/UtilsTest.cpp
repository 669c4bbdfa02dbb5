/*
 * Checks the small helpers beneath the modeller: colours and rounding, the memory budget of a
 * build, the object pool, and the splitting of matrices into parts. The budget and pool tests
 * depend on the order of their steps, since each step changes the shared count or pool that the
 * next one meets.
 */
#include "Mod/ZazOvuLibrary/utils/Budget.h"
#include "Mod/ZazOvuLibrary/utils/Color.h"
#include "Mod/ZazOvuLibrary/utils/Failure.h"
#include "Mod/ZazOvuLibrary/utils/ObjectPool.h"
#include "Mod/ZazOvuLibrary/utils/mathext.h"
#include "Mod/ZazOvuLibrary/utils/matrix_decomp.h"
#include "tests/Mod/ZazOvuLibrary/CadTest.h"

namespace tovimar::cad {
namespace {

using Utils = CadTest;

TEST_F(Utils, ColourNamesAndRounding) {
  EXPECT_EQ(color::GetValue("RED"), Rgb(1, 0, 0));
  EXPECT_EQ(color::GetValue("grey"), Rgb(128 / 255.0));
  EXPECT_EQ(color::GetValue("transparent"), kWhite);
  EXPECT_EQ(mathext::Round(2.5), 3);
  // Halves round upwards and not away from zero, so -2.5 gives -2 while -2.6 gives -3.
  EXPECT_EQ(mathext::Round(-2.5), -2);
  EXPECT_EQ(mathext::Round(-2.6), -3);
}

TEST_F(Utils, CountedListsHoldTheirRoomAgainstTheBudgetWhileTheyLive) {
  const BuildBudget budget(std::size_t{1} << 20, {});
  {
    // Half the budget in the room a list keeps for growing: three quarters do not fit beside it.
    CountedVector<double> half;
    // The room is 2^19 bytes, half of the 2^20 allowed. The list below asks for 3 * 2^18, and
    // together they would need 1.25 times the budget.
    half.reserve((std::size_t{1} << 19) / sizeof(double));
    EXPECT_THROW(CountedVector<double>((std::size_t{3} << 18) / sizeof(double)), ModelError);
  }
  EXPECT_STREQ(BuildBudget::Exceeded(), "the model needs more memory than a build may use");
  // What a list gave back is free again for the next build.
  const BuildBudget next(std::size_t{1} << 20, {});
  EXPECT_NO_THROW(CountedVector<double>((std::size_t{3} << 18) / sizeof(double)));
}

TEST_F(Utils, APoolHandsItsFirstObjectOutAgainWhenFull) {
  // Both objects live until the end of the statement, so their addresses must differ.
  EXPECT_NE(New<int>(1), New<int>(1));
  Use<Pooling>().useObjectPool = true;
  const std::shared_ptr<int> first = New<int>(1);
  // With the first object these 999 fill the pool to 1000. Each is dropped at once, yet none of
  // them is the first one again.
  for (int i = 1; i < 1000; ++i) ASSERT_NE(New<int>(0), first);
  EXPECT_EQ(NewLog(), "ObjectPool: maxPoolSize reached 1000\n");
  // The first object is handed out although it is still held here, and the holder sees its value
  // change to 7.
  EXPECT_EQ(New<int>(7), first);
  EXPECT_EQ(*first, 7);
}

TEST_F(Utils, APoolThatWasBusyShrinksStepByStepToItsRecentUse) {
  ObjectPool<int> pool({.maxNumCleansToShrink = 2, .numEntriesToRemove = 30});
  const auto period = [&](int objects) {
    for (int clean = 0; clean < 2; ++clean) {
      for (int i = 0; i < objects; ++i) pool.GetObject();
      pool.CleanPool();
    }
    return pool.Size();
  };
  // The braces run the periods from left to right. One shrinking takes away at most 30 objects, so
  // 50 falls to 20 before it reaches 5.
  EXPECT_THAT((std::vector{period(50), period(4), period(4), period(4), period(4)}),
              ElementsAre(50, 50, 20, 5, 5));
}

TEST_F(Utils, DecomposeFindsTheRotationFromItsLargestTerm) {
  // Each row has unit length and puts the 0.9 in another place, so every component is the largest
  // once.
  const Quaternion rotations[] = {
      {0.1, 0.3, -0.3, 0.9}, {0.9, 0.1, 0.3, -0.3}, {-0.3, 0.9, 0.1, 0.3}, {0.3, -0.3, 0.9, 0.1}};
  for (const Quaternion& q : rotations) {
    const Decomposition parts = Decompose(Matrix4::Compose({2, 3, 4}, q, {5, 6, 7}));
    EXPECT_THAT(parts.scaling, IsNear(2, 3, 4));
    EXPECT_EQ(parts.translation, Vec3(5, 6, 7));
    EXPECT_THAT(Vec3(parts.rotation.x, parts.rotation.y, parts.rotation.z), IsNear(q.x, q.y, q.z));
    EXPECT_NEAR(parts.rotation.w, q.w, 1e-9);
  }
}

TEST_F(Utils, AreasInOnePlaneShareWhatLiftsThemOffTheGround) {
  const Matrix4 flat = Matrix4::RotationY(2.5) * Matrix4::Translation({1, 0, 2});
  // Scaling along x mirrors and stretches within the ground plane, so both areas still lie in it.
  const Matrix4 mirroredAndSheared = flat * Matrix4::Scaling({-3, 1, 1});
  const Matrix4 raised = Matrix4::Translation({0, 5, 0});
  EXPECT_TRUE(CanCombineToShape(flat, mirroredAndSheared).sameIn2D);
  EXPECT_FALSE(CanCombineToShape(flat, mirroredAndSheared).newTransform);
  EXPECT_FALSE(CanCombineToShape(flat, raised).sameIn2D);

  // The common lift comes out as the new transform, and each matrix keeps what is left without it.
  const ShapeCombination both = CanCombineToShape(flat * raised, mirroredAndSheared * raised);
  EXPECT_EQ(both.newTransform, raised);
  EXPECT_EQ(both.newCur, flat);
  EXPECT_EQ(both.newPre, mirroredAndSheared);
}

}  // namespace
}  // namespace tovimar::cad
