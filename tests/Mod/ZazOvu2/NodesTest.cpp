#include <gtest/gtest.h>

#include "Mod/ZazOvu2/kernel/Nodes.h"
#include "tests/Mod/ZazOvuLibrary/Allocations.h"

namespace tovimar::test {
namespace {

using zazovu2::Node;

TEST(Nodes, ATreeGoesAlsoOnceMemoryHasRunOutAndKeepsWhatIsHeldElsewhere) {
  auto root = std::make_shared<Node>("root");
  // As many as the list of children holds, so that the children of the first one taken need room.
  for (int i = 0; i < 128; ++i) {
    const auto child = std::make_shared<Node>();
    root->AddChild(child);
    for (int j = 0; j < 3; ++j) child->AddChild(std::make_shared<Node>());
  }
  const auto held = root->Children().front();
  const auto grandchild = held->Children().front();
  {
    const RefusedAllocations refused;
    root.reset();
  }
  EXPECT_EQ(held->GetChildCount(), 3);
  EXPECT_EQ(grandchild->GetParent(), held);
}

}  // namespace
}  // namespace tovimar::test
