/*
 * Checks the block tree, the colour table, the yaw quadrants and the decoding of hexadecimal
 * messages, with no world or bridge behind them. The tree tests feed events of box, face and child
 * to ProcessCommand and compare the list that comes out through the BuildBlock_SendBuildBlockData
 * filter. The fixture stores those lists, and reading their ids also empties the store, so single
 * nodes must be looked at first. The other tests are tables of inputs and expected results.
 */
#include <numbers>

#include "Mod/LogitowMonitor/BlockMaterialCfg.h"
#include "Mod/LogitowMonitor/BtBaseBuildTask.h"
#include "Mod/LogitowMonitor/BuildBlock.h"
#include "Mod/LogitowMonitor/LogitowMonitor.h"
#include "host/core/Filters.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::test {
namespace {

using logitow::BuildBlock;
using testing::HasSubstr;

/// The tree, and each list that it exported.
class BuildBlockTest : public RuntimeTest {
 protected:
  BuildBlockTest() {
    listening_ = Use<host::Filters>().AddFilter(
        "BuildBlock_SendBuildBlockData",
        [this](Args arguments) { exports_.push_back(arguments.ToList()); });
  }

  /// The ids of the last list, and forgets the lists.
  std::string Exported() {
    if (exports_.empty()) return "nothing";
    std::string ids;
    for (const Value& node : exports_.back()[0].Items()) ids += node["id"].ToString() + " ";
    // Without this, a command that exports nothing would show the previous list instead of
    // "nothing".
    exports_.clear();
    return ids;
  }
  // Reads the newest list and leaves it stored. It needs an export since the last Exported() call,
  // as back() on an empty vector is undefined.
  Value Node(int index) const { return exports_.back()[0].At(static_cast<std::size_t>(index)); }

  BuildBlock& tree_ = Use<BuildBlock>();
  std::vector<List> exports_;
  Subscription listening_;
};

TEST_F(BuildBlockTest, AChildTakesItsPlaceAndFacesFromItsParent) {
  tree_.ProcessCommand(0, 3, 11);
  EXPECT_EQ(Node(0),
            (Record{{"id", 11}, {"X", 0}, {"Y", 0}, {"Z", 0}, {"faces", List{3, 5, 2, 4, 1, 6}}}));
  // Face 2 of block 11 points in direction 3.
  tree_.ProcessCommand(11, 2, 12);
  // The faces list is indexed by direction: its third entry is 2, so face 2 of block 11 looks in
  // direction 3, which lowers Z by 1.
  EXPECT_EQ(Node(1),
            (Record{{"id", 12}, {"X", 0}, {"Y", 0}, {"Z", -1}, {"faces", List{3, 5, 2, 4, 1, 6}}}));
  EXPECT_EQ(Exported(), "11 12 ");

  // Face 1 points back at the parent: the child has no usable face.
  tree_.ProcessCommand(12, 1, 13);
  EXPECT_EQ(Node(2)["faces"], (List{0, 0, 0, 0, 0, 0}));
  exports_.clear();
  tree_.ProcessCommand(13, 2, 14);
  EXPECT_EQ(Exported(), "nothing");
  EXPECT_THAT(log_.Text(), HasSubstr("insert failed"));
  tree_.ProcessCommand(13, 2, 0);
  EXPECT_THAT(log_.Text(), HasSubstr("block id: 13 face: 2 has no child block"));
}

// The steps share one tree, so a row depends on those above it. Event 0 2 11 is first applied,
// then ignored as a repeat, and refused as a duplicate once other events have come between.
TEST_F(BuildBlockTest, EventsApplyOnceAndFailuresChangeNothing) {
  const struct {
    int box, face, child;
    const char* exported;
    const char* logged;
  } steps[] = {
      {0, 2, 11, "11 ", ""},
      {0, 2, 11, "nothing", ""},  // a repeat
      {11, 2, 12, "11 12 ", ""},
      {12, 2, 13, "11 12 13 ", ""},
      {0, 2, 11, "nothing", "BuildBlock Connect:duplicate block id:11!!"},
      {11, 2, 0, "11 ", ""},  // its whole subtree goes
      {11, 2, 12, "11 12 ", ""},
      {99, 2, 5, "nothing", "could not found block root!"},
      {99, 2, 0, "nothing", "BuildBlock DeConnect:could not found block:99"},
      {0, 0, 5, "nothing", "error insert face(must be 1~6)!!"},
      {0, 4, 20, "11 12 ", ""},  // the base unit's second child is not exported
      {0, 2, 0, "20 ", ""},
      {0, 0, 0, "0 ", ""},
      {0, 0, 0, "0 ", ""},  // a reset forgets the last event, so a second one applies too
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(fmt::format("{} {} {}", step.box, step.face, step.child));
    tree_.ProcessCommand(step.box, step.face, step.child);
    // The comparison goes through string_view because == on two char pointers would compare
    // addresses. The checks inside must run before Exported() empties the store.
    if (std::string_view(step.exported) == "0 ") {
      EXPECT_EQ(exports_.back()[1], -1);
      EXPECT_EQ(Node(0)["Z"], -1);
    }
    EXPECT_EQ(Exported(), step.exported);
    EXPECT_THAT(log_.Text(), HasSubstr(step.logged));
  }
}

// Clear() empties the tree but not the memory of the last event, so the same event stays a repeat.
TEST_F(BuildBlockTest, ClearKeepsTheLastEvent) {
  tree_.ProcessCommand(0, 2, 11);
  tree_.Clear();
  EXPECT_TRUE(tree_.isRepeatCmd(0, 2, 11));
  exports_.clear();
  tree_.ProcessCommand(0, 2, 11);
  EXPECT_EQ(Exported(), "nothing");
}

TEST_F(BuildBlockTest, ALongChainIsRemovedWhole) {
  tree_.Clear();
  // Long enough that freeing it block by block in nested calls would overflow the stack.
  constexpr int kLength = 300'000;
  // The nodes are linked by hand, each owned by the Childs[0] of the one before; this raw pointer
  // only walks along.
  auto* end = tree_.root().get();
  for (int id = 1; id <= kLength; ++id) {
    end->Childs[0] = std::make_shared<logitow::BuildBlockNode>();
    end = end->Childs[0].get();
    end->id = id;
  }
  // A weak pointer does not keep the node alive, so it expires only if the removal really frees
  // it.
  const std::weak_ptr<logitow::BuildBlockNode> first = tree_.root()->Childs[0];
  tree_.ProcessCommand(0, 1, 0);
  EXPECT_TRUE(first.expired());
  EXPECT_EQ(tree_.root()->Childs[0], nullptr);
}

TEST(BlockMaterialCfg, ColoursGoByRange) {
  // 200000 is 0x030D40 and so shares 0xC10 with 0x03FFFF. Pairs such as 0xBFFFFF and 0xC00000 sit
  // on both sides of a range's edge.
  const std::pair<int, int> cases[] = {
      {0, 0xFFF},        {64, 0xFFF},       {0x010000, 0xFFF}, {0x020000, 0x010}, {200000, 0xC10},
      {0x03FFFF, 0xC10}, {0x080001, 0x00F}, {0x0AFFFF, 0xC79}, {0x0B0000, 0xFFF}, {0x200000, 0x010},
      {0xB00000, 0x888}, {0xBFFFFF, 0x888}, {0xC00000, 0xFFF}, {16777215, 0xFFF},
  };
  for (const auto& [id, colour] : cases) EXPECT_EQ(logitow::getModelColor(id), colour) << id;
  EXPECT_EQ(logitow::getModelColor(std::nullopt), std::nullopt);
}

TEST(BtBaseBuildTask, TheQuadrantComesFromTheYaw) {
  using std::numbers::pi;
  // The quadrants are quarter turns centred on multiples of pi/2. Both pi/4 and 3pi/4 belong to 1,
  // and whole turns drop out: 5pi/2 equals pi/2 and gives 1.
  const std::pair<double, int> cases[] = {
      {pi / 4, 1}, {3 * pi / 4, 1}, {-3 * pi / 4, 2}, {-pi / 4, 3}, {0, 4},
      {pi, 2},     {-pi, 2},        {3 * pi / 2, 3},  {-pi / 2, 3}, {5 * pi / 2, 1},
  };
  for (const auto& [yaw, quadrant] : cases) {
    EXPECT_EQ(logitow::BtBaseBuildTask::QuadrantOf(yaw), quadrant) << yaw;
  }
}

TEST(LogitowMonitor, NotificationsAreReadByLength) {
  struct Case {
    const char* hex;
    std::optional<logitow::Notification::Connection> connection;
    std::optional<double> battery;
  };
  // Four or five digits carry a battery reading, fourteen or more a connection: six digits of box,
  // two of face, six of child. Digits past those are ignored, and 0000000203 with its ten gives
  // neither.
  const Case cases[] = {
      {"0107", std::nullopt, 100.0 / 3},
      {"0150", std::nullopt, 50},
      {"0150F", std::nullopt, 50},
      {"020A", std::nullopt, 100},
      {"0102", std::nullopt, 0},
      {"015", std::nullopt, std::nullopt},
      {"00000002030001", logitow::Notification::Connection{0, 2, 0x030001}, std::nullopt},
      {"03000102080001FF", logitow::Notification::Connection{0x030001, 2, 0x080001}, std::nullopt},
      {"03000102080001", logitow::Notification::Connection{0x030001, 2, 0x080001}, std::nullopt},
      {"03000102080001", logitow::Notification::Connection{0x030001, 2, 0x080001}, std::nullopt},
      {"0a0b0c02ABCDef", logitow::Notification::Connection{0x0A0B0C, 2, 0xABCDEF}, std::nullopt},
      // Too short for the child's id, or not hexadecimal: nothing.
      {"0000000203", std::nullopt, std::nullopt},
      {"0000000203000G", std::nullopt, std::nullopt},
      {"01x0", std::nullopt, std::nullopt},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.hex);
    const auto read = logitow::DecodeNotification(each.hex);
    // ASSERT rather than EXPECT, because the optionals are dereferenced next.
    ASSERT_EQ(read.connection.has_value(), each.connection.has_value());
    if (each.connection) {
      EXPECT_EQ(read.connection->box_id, each.connection->box_id);
      EXPECT_EQ(read.connection->box_face, each.connection->box_face);
      EXPECT_EQ(read.connection->child_id, each.connection->child_id);
    }
    ASSERT_EQ(read.battery.has_value(), each.battery.has_value());
    if (each.battery) {
      EXPECT_NEAR(*read.battery, *each.battery, 1e-9);
    }
  }
}

}  // namespace
}  // namespace tovimar::test
