/*
 * Checks where QuadTree puts objects as its nodes split, and compares its area queries with a
 * plain scan over a map.
 */
#include <map>
#include <random>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Mod/DivivurOravEroruvAra/Core/Server/QuadTree.h"

namespace tovimar::ruz {
namespace {

using testing::IsEmpty;
using testing::UnorderedElementsAre;
using Key = QuadTree::Key;

TEST(QuadTreeTest, AFullNodeSplitsAndABorderBelongsToTheEarlierChild) {
  QuadTree tree({.bounds = {0, 0, 100, 100}, .splitThreshold = 2});
  tree.AddObject(7, Area::Around(20, 30));
  // The number 7 and the string "7" are different keys. Two objects still fit in the root; the
  // third splits it.
  EXPECT_EQ(tree.AddObject("7", Area::Around(70, 20))->bounds, (Area{0, 0, 100, 100}));
  EXPECT_EQ(tree.AddObject("third", Area::Around(30, 80))->bounds, (Area{0, 50, 50, 100}));
  EXPECT_EQ(tree.GetObjects().at("7").node->bounds, (Area{50, 0, 100, 50}));
  EXPECT_EQ(tree.AddObject("centre", Area::Around(50, 50))->bounds, (Area{0, 0, 50, 50}));
  // Spans x = 45 to 55 across the border at 50, so no child can hold it.
  EXPECT_EQ(tree.AddObject("astride", {45, 0, 55, 5})->bounds, (Area{0, 0, 100, 100}));

  EXPECT_THAT(tree.GetObjects({-9, -9, 50, 50}), UnorderedElementsAre(Key(7), Key("centre")));
  // A rejected area still removes the object's old entry, leaving four.
  EXPECT_EQ(tree.AddObject(7, Area::Around(101, 0)), nullptr);
  EXPECT_THAT(tree.GetObjects({0, 0, 49, 49}), IsEmpty());
  EXPECT_EQ(tree.GetObjectCount(), 4u);
}

TEST(QuadTreeTest, SplittingStopsAtTheSmallestSize) {
  QuadTree tree({.bounds = {0, 0, 30000, 30000}, .minWidth = 128, .minHeight = 128});
  for (int i = 0; i < 100; ++i) tree.AddObject(i, Area::Around(1, 1));
  // Halving 30000 gives 234 after seven steps; the next half, 117, is below 128.
  EXPECT_EQ(tree.GetObjects().at(0).node->bounds, (Area{0, 0, 234, 234}));
}

TEST(QuadTreeTest, QueriesAgreeWithAScanWhileObjectsMoveAndLeave) {
  std::mt19937 random(1);
  const auto below = [&](int limit) { return static_cast<std::int64_t>(random() % limit); };
  // With 200 the root cannot split, as its halves are 150 high.
  for (const std::int64_t minHeight : {0, 200}) {
    const Area bounds{0, 0, 300, 300};
    QuadTree tree({.bounds = bounds, .minHeight = minHeight, .splitThreshold = 3});
    std::map<Key, Area> all;
    for (int step = 0; step < 1000; ++step) {
      const Key key = below(100);
      // Centres run from -10 to 309, so some areas fall outside the bounds and are refused.
      const Area area = Area::Around(below(320) - 10, below(320) - 10, below(3) * below(10));
      // Both removing and adding, even when refused, drop the old entry.
      all.erase(key);
      if (step % 5 == 0) {
        tree.RemoveObject(key);
      } else if (tree.AddObject(key, area); bounds.IsSubArea(area)) {
        all[key] = area;
      }

      const Area query = Area::Around(below(300), below(300), below(100));
      std::vector<Key> expected;
      for (const auto& [object, held] : all) {
        if (query.IsSubArea(held)) expected.push_back(object);
      }
      auto found = tree.GetObjects(query);
      // The map yields its keys sorted, so the result must be too.
      std::ranges::sort(found);
      ASSERT_EQ(found, expected) << step;
      ASSERT_EQ(tree.GetObjectCount(), all.size());
    }
  }
}

}  // namespace
}  // namespace tovimar::ruz
