/*
 * Checks that item 10516 places a code block set up for Python, and that its block type is listed
 * in the right builder categories. The fixture starts the host and enters a new world before each
 * test body runs, so the bodies can reach the host's services directly through Use.
 */
#include "Mod/PyRuntime/PyRuntime.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockEntity.h"
#include "host/blocks/BlockTypes.h"
#include "host/core/GameMode.h"
#include "host/items/Item.h"
#include "tests/support/host/HostTest.h"

namespace tovimar::test {
namespace {

using pyruntime::PyRuntime;

class PyRuntimeTest : public HostTest {
 protected:
  PyRuntimeTest() {
    StartHost<PyRuntime>();
    EnterNewWorld();
  }
};

TEST_F(PyRuntimeTest, TheItemPlacesACodeBlockSetToPythonWithItsColourAdded) {
  host::Item* item = Use<host::ItemClient>().GetItem(10516);
  ASSERT_TRUE(item);
  host::BlockEngine& blocks = Use<host::BlockEngine>();
  // The placed data is the item's data plus 768: 0 becomes 768 and 5 becomes 773.
  const struct {
    int data;
    int placed;
  } cases[] = {{0, 768}, {5, 773}};
  host::BlockPos pos{19210, 8, 19210};
  for (const auto& each : cases) {
    // Each case needs an empty cell of its own, as the block of the case before stays in the
    // world.
    pos.x += 2;
    // Neither a stack of none nor a player who is playing, not editing, places anything.
    EXPECT_FALSE(item->TryCreate({.id = 10516, .count = 0}, pos));
    Use<host::GameMode>().SetMode(host::GameMode::kGame);
    EXPECT_FALSE(item->TryCreate({.id = 10516}, pos));
    Use<host::GameMode>().SetMode(host::GameMode::kEditor);
    // Read after both refusals, so that the successful placement below is known to start from an
    // empty cell.
    EXPECT_EQ(blocks.GetBlockId(pos), 0);

    ASSERT_TRUE(item->TryCreate({.id = 10516, .blockData = each.data}, pos));
    EXPECT_EQ(blocks.GetBlockId(pos), host::block_id::kCodeBlock);
    EXPECT_EQ(blocks.GetBlockData(pos), each.placed);
    const auto entity = blocks.GetBlockEntity(pos);
    ASSERT_TRUE(entity);
    EXPECT_EQ(entity->GetAttribute("codeLanguageType"), "python");
    EXPECT_EQ(entity->GetAttribute("langConfigFile"), "zem");
    // An occupied cell takes nothing.
    EXPECT_FALSE(item->TryCreate({.id = 10516}, pos));
  }
}

TEST_F(PyRuntimeTest, TheBuilderListsTheBlockAmongTheToolsOnce) {
  for (const auto& category : Use<host::BlockTypes>().GetBuilderList()) {
    const auto count = std::ranges::count_if(
        category.types, [](const host::BlockType* type) { return type->id == 10516; });
    // The conditional applies to the whole || test: 1 for tool and character, 0 for other
    // categories.
    EXPECT_EQ(count, category.name == "tool" || category.name == "character" ? 1 : 0)
        << category.name;
  }
  const host::BlockType* type = Use<host::BlockTypes>().Get(10516);
  ASSERT_TRUE(type);
  EXPECT_EQ(type->name, "PyRuntimeCodeBlock");
  EXPECT_EQ(type->itemClass, "ItemPyRuntimeCodeBlock");
}

}  // namespace
}  // namespace tovimar::test
