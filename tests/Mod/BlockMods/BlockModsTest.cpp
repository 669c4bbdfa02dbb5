/*
 * Tests the block mods in a running host: items that place code blocks, the block list and menu
 * filters, and the drawing and deleting of map blocks. BlockModsTest starts the mods and enters a
 * new world for each test, and MapBlockTest adds one fixed position with short helpers around it.
 * Most checks set blocks directly, call the mod and read the world back.
 */
#include "Mod/CodeBlockEditor/CodeBlockEditor.h"
#include "Mod/EMapMod/EMapMod.h"
#include "Mod/EMapMod/MapBlock.h"
#include "Mod/OmbrinMod/OmbrinMod.h"
#include "Mod/ZemMicroRobot/ZemMicroRobot.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockEntity.h"
#include "host/blocks/BlockTypes.h"
#include "host/core/Filters.h"
#include "host/core/GameMode.h"
#include "host/items/Item.h"
#include "host/online/WebServer.h"
#include "tests/support/host/HostTest.h"

namespace tovimar::test {
namespace {

using emap::MapBlock;
using emap::MapUpdate;

class BlockModsTest : public HostTest {
 protected:
  BlockModsTest() {
    StartHost<microrobot::ZemMicroRobot, ombrinblock::OmbrinMod, emap::EMapMod,
              codeblockeditor::CodeBlockEditor>();
    EnterNewWorld();
  }

  // Member initialisers run before the constructor's body, so this reference is taken before
  // StartHost is called.
  host::BlockEngine& blocks_ = Use<host::BlockEngine>();
};

TEST_F(BlockModsTest, EachItemPlacesACodeBlockOfItsLanguageWithItsColourAdded) {
  // The placed value is the language's base plus the item's data: 0xE000 + 3 gives 0xE003. The
  // last case tells a sum from a bitwise or, since 0x0500 + 0x0100 is 0x0600 while 0x0500 | 0x0100
  // would stay 0x0500.
  const struct {
    int item;
    int data;
    int placed;
    const char* langConfigFile;
  } cases[] = {
      {10517, 0, 0xE000, "zem_micro_robot"}, {10517, 3, 0xE003, "zem_micro_robot"},
      {10518, 0, 0x0500, "ombrin"},          {10518, 3, 0x0503, "ombrin"},
      {10518, 0x0100, 0x0600, "ombrin"},
  };
  host::BlockPos pos{19210, 8, 19210};
  for (const auto& each : cases) {
    SCOPED_TRACE(each.placed);
    // Each case gets its own cell, two apart, so a block placed earlier cannot affect the next
    // case.
    pos.x += 2;
    host::Item* item = Use<host::ItemClient>().GetItem(each.item);
    ASSERT_TRUE(item);
    host::ItemStack own{.id = each.item, .blockData = each.data};
    // A conflicting value on the stack: the placed block must carry the item's own language, and
    // the stack must still say "python" afterwards.
    own.data.Set("langConfigFile", "python");
    // An empty stack places nothing.
    EXPECT_FALSE(item->TryCreate({.id = each.item, .count = 0}, pos));
    Use<host::GameMode>().SetMode(host::GameMode::kGame);
    // The same full stack is refused in game mode and accepted below in editor mode, so the mode
    // alone decides.
    EXPECT_FALSE(item->TryCreate(own, pos));
    Use<host::GameMode>().SetMode(host::GameMode::kEditor);
    // Shows that neither refused attempt left a block behind, before the attempt that should
    // succeed.
    EXPECT_EQ(blocks_.GetBlockId(pos), 0);

    ASSERT_TRUE(item->TryCreate(own, pos));
    EXPECT_EQ(blocks_.GetBlockId(pos), host::block_id::kCodeBlock);
    EXPECT_EQ(blocks_.GetBlockData(pos), each.placed);
    const auto entity = blocks_.GetBlockEntity(pos);
    ASSERT_TRUE(entity);
    EXPECT_EQ(entity->GetAttribute("langConfigFile"), each.langConfigFile);
    EXPECT_EQ(entity->GetAttribute("codeLanguageType"), "zem");
    EXPECT_EQ(own.data["langConfigFile"], "python");
  }
}

TEST_F(BlockModsTest, TheCodeBlocksAreListedOnceUnderToolAndCharacterAndNoMapBlockAnywhere) {
  const auto list = std::make_shared<host::XmlDocument>();
  list->root = *xml::Parse(R"(<blocklist><category name="tool"/><category name="character"/>
<category name="static"/></blocklist>)");
  // The return value is ignored because the filters are expected to change the shared document in
  // place.
  host::ApplyFilters("block_list", {list});
  const auto names = [&](std::size_t index) {
    std::vector<std::string> found;
    for (const xml::Node* block :
         xml::Select(*xml::Select(list->root, "/blocklist/category")[index], "block")) {
      found.push_back(block->attr["name"].TextOr());
    }
    return found;
  };
  // The comparison is exact, so a block listed twice, a changed order or a stray map block would
  // fail it.
  const std::vector<std::string> both{"ZemMicroRobotBlock", "OmbrinCodeBlock"};
  EXPECT_EQ(names(0), both);
  EXPECT_EQ(names(1), both);
  EXPECT_TRUE(names(2).empty());

  host::BlockTypes& types = Use<host::BlockTypes>();
  // Both ends of the range are included. The loop shows that the map blocks are registered as
  // types although no category lists them.
  for (int id = MapBlock::ID; id <= MapBlock::IDM; ++id) ASSERT_TRUE(types.Get(id)) << id;
  EXPECT_EQ(types.Get(2337)->name, "m_wstone");
  EXPECT_TRUE(types.Get(MapBlock::ID)->colorData);
  EXPECT_EQ(types.Get(10518)->text, "翁布编辑器");
}

TEST_F(BlockModsTest, TheMenuGetsTheEditorUnderTools) {
  // Three entries go in, so the added one must come last, at index 3.
  const List menu{Record{{"id", "a"}}, Record{{"id", "b"}}, Record{{"id", "c"}}};
  const Value answered = host::ApplyFilters("wp_nav_menu_objects", {menu});
  ASSERT_EQ(answered.Items().size(), 4U);
  EXPECT_EQ(answered.At(3), (Record{{"url", "blockeditor"},
                                    {"menu_item_parent", "Tools"},
                                    {"title", "Code Block Editor"},
                                    {"id", "blockeditor"}}));
  EXPECT_EQ(host::WebServer::NavigationMenu().back()["title"], "Code Block Editor");
}

class MapBlockTest : public BlockModsTest {
 protected:
  // Taken after the base constructor has finished, so the mods are already started.
  MapBlock& map_ = Use<MapBlock>();
  const host::BlockPos at_{19300, 20, 19300};

  host::Block Here() const { return blocks_.GetBlock(at_); }
  // The answer is passed on unchanged, so a test can tell an empty optional from false.
  std::optional<bool> Draw(int color, MapUpdate mode = MapUpdate::Plain, bool material = false) {
    return map_.addBlock(at_.x, at_.y, at_.z, color, mode, material);
  }
};

TEST_F(MapBlockTest, DrawingFollowsTheModeTheSettingsAndTheBlockThere) {
  // One drawing step: the settings and the block before it, then the expected answer and the block
  // after it. An empty block means air. An empty answer is what plain drawing gives in these
  // cases, apart from "draw all", which answers true and leaves the air as it was.
  struct Case {
    const char* name;
    std::function<void(MapBlock&)> settings;
    host::Block before;
    int color;
    MapUpdate mode;
    bool material;
    std::optional<bool> answer;
    host::Block after;
  };
  const auto none = [](MapBlock&) {};
  // The water cases show that the colour counts together with the map. With drawWater set, 3037
  // under "OSM" and 2749 under "BAIDU" place block 2339, while 2749 under "OSM" is drawn as an
  // ordinary colour, {2333, 2749}. Without drawWater, 3037 is an ordinary colour too.
  const Case cases[] = {
      {"draw all",
       [](MapBlock& m) { m.comVar.DrawAllMap = true; },
       {},
       5,
       MapUpdate::Plain,
       false,
       true,
       {}},
      {"plain keeps brick", none, {2335, 0}, 5, MapUpdate::Plain, false, std::nullopt, {2335, 0}},
      {"plain recolours", none, {2333, 7}, 5, MapUpdate::Plain, false, std::nullopt, {2333, 5}},
      {"osm water",
       [](MapBlock& m) { m.comVar = {.drawWater = true, .usingMap = "OSM"}; },
       {},
       3037,
       MapUpdate::Plain,
       false,
       std::nullopt,
       {2339, 0}},
      {"osm has no 2749",
       [](MapBlock& m) { m.comVar = {.drawWater = true, .usingMap = "OSM"}; },
       {},
       2749,
       MapUpdate::Plain,
       false,
       std::nullopt,
       {2333, 2749}},
      {"baidu water",
       [](MapBlock& m) { m.comVar = {.drawWater = true, .usingMap = "BAIDU"}; },
       {},
       2749,
       MapUpdate::Plain,
       false,
       std::nullopt,
       {2339, 0}},
      {"no water drawing",
       [](MapBlock& m) { m.comVar.usingMap = "OSM"; },
       {},
       3037,
       MapUpdate::Plain,
       false,
       std::nullopt,
       {2333, 3037}},
      {"fill on stone", none, {56, 0}, 5, MapUpdate::Fill, false, false, {56, 0}},
      {"fill on air", none, {}, 5, MapUpdate::Fill, false, true, {2333, 5}},
      {"update colour", none, {2333, 7}, 5, MapUpdate::Update, false, true, {2333, 5}},
      {"update air", none, {}, 5, MapUpdate::Update, false, false, {}},
      {"update air as map",
       [](MapBlock& m) { m.airIsMap = true; },
       {},
       5,
       MapUpdate::Update,
       false,
       true,
       {2333, 5}},
      {"update air only",
       [](MapBlock& m) { m.comVar.fillAirMode = true; },
       {2333, 7},
       5,
       MapUpdate::Update,
       false,
       false,
       {2333, 7}},
      {"material over material",
       none,
       {2335, 0},
       2336,
       MapUpdate::Plain,
       true,
       std::nullopt,
       {2336, 0}},
      // Counted as map, but nothing would take its place, so it stays.
      {"fill all keeps material",
       [](MapBlock& m) { m.comVar.fillAll = true; },
       {2335, 0},
       5,
       MapUpdate::Update,
       false,
       true,
       {2335, 0}},
      {"fill all on stone",
       [](MapBlock& m) { m.comVar.fillAll = true; },
       {56, 0},
       5,
       MapUpdate::Fill,
       false,
       true,
       {2333, 5}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    // The MapBlock object is shared by all the cases, so its settings are put back before each
    // case applies its own.
    map_.comVar = {};
    map_.airIsMap = false;
    each.settings(map_);
    // Overwrites what the previous case left, so the cases do not depend on their order.
    blocks_.SetBlock(at_, each.before);
    EXPECT_EQ(Draw(each.color, each.mode, each.material), each.answer);
    EXPECT_EQ(Here(), each.after);
  }
}

TEST_F(MapBlockTest, DeleteAreaClearsMapBlocksOrOneIdInTheBoxOfRoundedUpCorners) {
  // Fills a grid of 4 by 3 cells, larger than the box under test, so that clearing too much shows
  // up as well.
  const auto fill = [&](int id) {
    for (int x = 0; x <= 3; ++x) {
      for (int z = 0; z <= 2; ++z) blocks_.SetBlock({at_.x + x, at_.y, at_.z + z}, {id, 0});
    }
  };
  // Lists the empty cells by x and then z, the order in which the expected box is written, because
  // vectors compare in order.
  const auto cleared = [&] {
    std::vector<std::pair<int, int>> empty;
    for (int x = 0; x <= 3; ++x) {
      for (int z = 0; z <= 2; ++z) {
        if (blocks_.GetBlockId({at_.x + x, at_.y, at_.z + z}) == 0) empty.emplace_back(x, z);
      }
    }
    return empty;
  };
  const double x = at_.x;
  const double y = at_.y;
  const double z = at_.z;
  // The corner at x + 0.2 rounds up to x + 1, so the box covers offsets 1 to 2 in x and 0 to 1 in
  // z. Rounding down would also clear the cells at offset 0.
  const std::vector<std::pair<int, int>> box{{1, 0}, {1, 1}, {2, 0}, {2, 1}};

  fill(2335);
  map_.deleteArea({x + 0.2, y, z}, {x + 2, y, z + 1});
  EXPECT_EQ(cleared(), box);
  fill(2338);
  // With an id given, blocks of another id stay, even though 2338 is itself a map block.
  map_.deleteArea({x + 0.2, y, z}, {x + 2, y, z + 1}, 2339);
  EXPECT_TRUE(cleared().empty());
  fill(2339);
  map_.deleteArea({x + 0.2, y, z}, {x + 2, y, z + 1}, 2339);
  EXPECT_EQ(cleared(), box);
  fill(2333);
  // The corners are not put in order: from x + 2 down to x the box is empty and nothing is
  // cleared.
  map_.deleteArea({x + 2, y, z}, {x, y, z + 1});
  EXPECT_TRUE(cleared().empty());
  fill(56);
  // The box covers the whole grid, so the blocks stay because 56 is not a map block, not because
  // of their position.
  map_.deleteArea({x, y, z}, {x + 3, y, z + 2});
  EXPECT_TRUE(cleared().empty());
}

}  // namespace
}  // namespace tovimar::test
