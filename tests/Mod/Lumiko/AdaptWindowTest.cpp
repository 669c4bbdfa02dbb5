/*
 * Checks how a window designed for 1920 by 1080 is scaled to its parent, and how a script's record
 * of options becomes a ShowRecord. Both are plain functions, so no runtime is started.
 */
#include <gtest/gtest.h>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"

namespace tovimar::lumiko {
namespace {

TEST(DesignScale, ShrinksEachAxisAndKeepsTheShapeNearFourToThree) {
  struct Case {
    gui::Size parent;
    gui::Size scale;
  };
  // Larger parents stay at 1 and are never enlarged. At 1024 by 768 the height alone would give
  // 0.711, but both axes take the width's 0.533 so that the shape is kept. At 1440 by 1080 the
  // height is full and the axes stay apart.
  const Case cases[] = {
      {{1920, 1080}, {1, 1}},
      {{2560, 1440}, {1, 1}},
      {{2340, 1080}, {1, 1}},
      {{1280, 720}, {1280.0 / 1920, 720.0 / 1080}},
      {{1024, 768}, {1024.0 / 1920, 1024.0 / 1920}},
      {{1280, 800}, {1280.0 / 1920, 800.0 / 1080}},
      {{1440, 1080}, {0.75, 1}},
      // The band's ends lie outside it.
      {{1500, 1000}, {1500.0 / 1920, 1000.0 / 1080}},
      {{1300, 1000}, {1300.0 / 1920, 1000.0 / 1080}},
  };
  for (const Case& c : cases) {
    const gui::Size scale = DesignScale(c.parent);
    EXPECT_DOUBLE_EQ(scale.width, c.scale.width) << c.parent.width << "x" << c.parent.height;
    EXPECT_DOUBLE_EQ(scale.height, c.scale.height) << c.parent.width << "x" << c.parent.height;
  }
}

TEST(ShowRecord, ReadsAScriptRecord) {
  const ShowRecord show = ShowRecord::FromRecord(Record{{"url", "a.html"},
                                                        {"x", 5},
                                                        {"left", 9},
                                                        {"top", -4},
                                                        {"width", 100},
                                                        {"height", 50},
                                                        {"zorder", 0},
                                                        {"DestroyOnClose", true}});
  // `x` wins over `left` when both are given. A zorder of 0 is kept as given, while an absent one
  // becomes 1.
  EXPECT_EQ(show.left, 5);
  EXPECT_EQ(show.top, -4);
  EXPECT_EQ(show.zorder, 0);
  EXPECT_FALSE(show.allowDrag);
  EXPECT_EQ(ShowRecord::FromRecord(Record{{"url", "a.html"}}).zorder, 1);
}

}  // namespace
}  // namespace tovimar::lumiko
