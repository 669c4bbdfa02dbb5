/*
 * Checks the CAD code block against a running host. The fixture starts the host and enters a fresh
 * world; one test then places the item and reads the block and its entity back, and the next looks
 * the block up in the builder's listing. The export file test needs no host and uses the plain
 * TEST form.
 */
#include "Mod/ZazOvu2/Host/CadLanguage.h"
#include "Mod/ZazOvu2/Host/main.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockEntity.h"
#include "host/blocks/BlockTypes.h"
#include "host/items/Item.h"
#include "tests/support/host/HostTest.h"

namespace tovimar::test {
namespace {

constexpr int kCadCodeBlock = 10513;

class CadCodeBlockTest : public HostTest {
 protected:
  CadCodeBlockTest() {
    StartHost<zazovu2::ZazOvu2>();
    EnterNewWorld();
  }
};

TEST_F(CadCodeBlockTest, TheItemPlacesACadCodeBlockKeepingOnlyTheLowByteOfItsData) {
  host::Item* item = Use<host::ItemClient>().GetItem(kCadCodeBlock);
  ASSERT_TRUE(item);
  host::BlockEngine& blocks = Use<host::BlockEngine>();
  // Placement sets 0x0800 and takes only the low byte of the item's data: 0x7f34 leaves 0x34,
  // which gives 0x0834, the same as a plain 0x34.
  const struct {
    int data;
    int placed;
  } cases[] = {{0, 0x0800}, {0x34, 0x0834}, {0x7f34, 0x0834}};
  host::BlockPos pos{19210, 8, 19210};
  for (const auto& each : cases) {
    // The step comes before the first use, so the cases land at x 19212, 19214 and 19216, each on
    // a cell that no earlier case has filled.
    pos.x += 2;
    host::ItemStack stack{.id = kCadCodeBlock, .blockData = each.data};
    stack.data.Set("zemCode", "cube(nil, 1)");
    ASSERT_TRUE(item->TryCreate(stack, pos));
    EXPECT_EQ(blocks.GetBlockId(pos), host::block_id::kCodeBlock);
    EXPECT_EQ(blocks.GetBlockData(pos), each.placed);
    const auto entity = blocks.GetBlockEntity(pos);
    ASSERT_TRUE(entity);
    EXPECT_EQ(entity->GetAttribute("langConfigFile"), "zem_cad");
    EXPECT_EQ(entity->GetAttribute("codeLanguageType").TextOr(), "");
    // The code that the STL dialog hands over reaches the block.
    EXPECT_EQ(entity->GetCommand(), "cube(nil, 1)");
    EXPECT_FALSE(item->TryCreate({.id = kCadCodeBlock}, pos));
  }
}

TEST_F(CadCodeBlockTest, TheBuilderListsTheBlockUnderToolAndCharacter) {
  for (const auto& category : Use<host::BlockTypes>().GetBuilderList()) {
    const auto count = std::ranges::count_if(
        category.types, [](const host::BlockType* type) { return type->id == kCadCodeBlock; });
    // The comparison binds tighter than the conditional, so two categories expect 1 and the rest
    // 0. Counting also catches a block listed twice.
    EXPECT_EQ(count, category.name == "tool" || category.name == "character" ? 1 : 0)
        << category.name;
  }
  const host::BlockType* type = Use<host::BlockTypes>().Get(kCadCodeBlock);
  ASSERT_TRUE(type);
  EXPECT_EQ(type->name, "ZAZOVUCodeBlock");
  EXPECT_EQ(type->itemClass, "ItemCADCodeBlock");
}

TEST(CadExportFile, IsNamedAfterTheBlockInsideTheWorldsCadFolder) {
  EXPECT_EQ(zazovu2::ExportFileOf("block(1,2,3)"), "cad/block_1_2_3.x");
  // With only dots and slashes to work from, the name falls back to "block", so no parent step
  // gets into the path.
  EXPECT_EQ(zazovu2::ExportFileOf("../.."), "cad/block.x");
}

}  // namespace
}  // namespace tovimar::test
