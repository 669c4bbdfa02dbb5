/*
 * Plays through the block mods inside a running app with a fresh world. One test places two code
 * blocks by pointer, tells them apart by block data and language attribute, then fetches the local
 * web site and looks for the editor link in its menu. The other writes a small map directly
 * through the map block, reads the resulting blocks back and clears them again. The fixture starts
 * the app and enters the world before either test runs.
 */
#include "Mod/EMapMod/MapBlock.h"
#include "engine/gui/Screen.h"
#include "engine/net/HttpClient.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockEntity.h"
#include "host/blocks/BlockTypes.h"
#include "host/entities/EntityManager.h"
#include "host/entities/EntityPlayer.h"
#include "host/online/WebServer.h"
#include "host/view/SelectionManager.h"
#include "tests/support/app/Journey.h"
#include "tests/support/local/LocalPlatform.h"
#include "tests/support/vudod/Shortcuts.h"

namespace tovimar::test {
namespace {

constexpr gui::Point kGround{800, 450};

class BlockModsJourney : public Journey {
 protected:
  // Start needs the platform's URL, which works because platform_ is declared before app_ and is
  // therefore constructed first.
  BlockModsJourney() : app_(Start({{"platform_url", platform_.Url()}})) {
    app_.Activate();
    EnterWorld(CreateWorld("block mods"));
  }

  /// Places what the right hand holds where the pointer is, and gives the block there.
  host::PickResult PlaceAtPointer(gui::Point at) {
    gui::Screen& screen = Use<gui::Screen>();
    // The pick below takes no position, so the pointer has to be where the click lands.
    screen.MoveMouse(at);
    screen.Click(at, gui::MouseButton::Right);
    // Picking after the click finds the block just placed. When nothing is hit, the expectation
    // fails but an empty result is still returned, so callers assert the block id before using the
    // position.
    const auto pick = host::SelectionManager::MousePickBlock();
    EXPECT_TRUE(pick);
    return pick.value_or(host::PickResult{});
  }

  LocalPlatform platform_;
  App& app_;
};

TEST_F(BlockModsJourney, TheCodeBlocksPlaceTheirLanguagesAndTheEditorIsAmongTheTools) {
  app_.Key("e");
  app_.Shot("blockmods-builder");
  app_.Click("zem robot 代码模型");
  const auto robot = PlaceAtPointer(kGround);
  host::BlockEngine& blocks = Use<host::BlockEngine>();
  ASSERT_EQ(robot.blockId, host::block_id::kCodeBlock);
  // Both code blocks share one block id; the data, 0xE000 here and 0x0500 below, and the language
  // attribute distinguish them.
  EXPECT_EQ(blocks.GetBlockData(robot.pos), 0xE000);
  EXPECT_EQ(blocks.GetBlockEntity(robot.pos)->GetAttribute("langConfigFile"), "zem_micro_robot");

  app_.Command("/take OmbrinCodeBlock");
  // Aims 90 pixels to the right, so that the second block takes a cell of its own.
  const auto ombrin = PlaceAtPointer({kGround.x + 90, kGround.y});
  ASSERT_EQ(ombrin.blockId, host::block_id::kCodeBlock);
  EXPECT_NE(ombrin.pos, robot.pos);
  EXPECT_EQ(blocks.GetBlockData(ombrin.pos), 0x0500);
  EXPECT_EQ(blocks.GetBlockEntity(ombrin.pos)->GetAttribute("langConfigFile"), "ombrin");
  app_.Shot("blockmods-placed");

  // The local web site, over a real socket.
  host::WebServer& site = Use<host::WebServer>();
  if (!site.SiteUrl()) {
    // Port 0 lets the system choose a free port, which is why the URL is read only after the
    // start.
    ASSERT_TRUE(site.Start(0));
  }
  std::optional<net::HttpResponse> answer;
  const net::HttpCall call = net::Fetch(
      {.url = *site.SiteUrl()}, [&](const net::HttpResponse& response) { answer = response; });
  app_.Until([&] { return answer.has_value(); });
  ASSERT_EQ(answer->status, 200);
  const std::string& page = answer->body;
  const auto tools = page.find("<span>Tools</span>");
  const auto editor = page.find(R"(<a href="/blockeditor">Code Block Editor</a>)");
  ASSERT_NE(tools, std::string::npos) << page;
  // A missing link gives npos, which passes this check but fails the next one, so the two together
  // prove that the link lies between the Tools heading and the end of its list.
  EXPECT_GT(editor, tools);
  EXPECT_LT(editor, page.find("</ul>", tools));
}

TEST_F(BlockModsJourney, AMapIsDrawnAndClearedWithTheMapBlocks) {
  emap::MapBlock& map = Use<emap::MapBlock>();
  host::BlockEngine& blocks = Use<host::BlockEngine>();
  const host::BlockPos player = Use<host::EntityManager>().GetPlayer()->GetBlockPos();
  // One below the player's block position, so the map replaces the ground layer.
  const int y = player.y - 1;
  map.comVar = {.drawWater = true, .usingMap = "OSM"};
  const host::BlockPos corner{player.x + 2, y, player.z - 3};
  // A road across a lawn of colours, and a pond.
  for (int x = 0; x < 6; ++x) {
    for (int z = 0; z < 6; ++z) {
      // Column 2 is the road, the four cells with x and z both 4 or 5 are the pond, and the other
      // cells take a colour that grows with z: 0x4B4 at z 0, 0x4B7 at z 3.
      const int colour = x == 2 ? 0 : (x >= 4 && z >= 4 ? 3037 : 0x4B4 + z);
      const bool road = x == 2;
      // For a road cell the fourth argument carries block id 2336 instead of a colour, and the
      // last argument says so.
      map.addBlock(corner.x + x, y, corner.z + z, road ? 2336 : colour, emap::MapUpdate::Plain,
                   road);
    }
  }
  EXPECT_EQ(blocks.GetBlock({corner.x, y, corner.z}), (host::Block{2333, 0x4B4}));
  EXPECT_EQ(blocks.GetBlockId({corner.x + 2, y, corner.z}), 2336);
  // With drawWater on, colour 3037 ends up as block 2339 with data 0, while a lawn cell keeps its
  // colour as the data of block 2333.
  EXPECT_EQ(blocks.GetBlock({corner.x + 5, y, corner.z + 5}), (host::Block{2339, 0}));
  app_.Advance(100ms);
  app_.Shot("blockmods-map");

  // Both corners belong to the area: corner + 5 is the last row written, and the loop expects all
  // 36 cells to be empty.
  map.deleteArea(
      {static_cast<double>(corner.x), static_cast<double>(y), static_cast<double>(corner.z)},
      {corner.x + 5.0, static_cast<double>(y), corner.z + 5.0});
  for (int x = 0; x < 6; ++x) {
    for (int z = 0; z < 6; ++z) EXPECT_EQ(blocks.GetBlockId({corner.x + x, y, corner.z + z}), 0);
  }
}

}  // namespace
}  // namespace tovimar::test
