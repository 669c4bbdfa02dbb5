/*
 * Defines the map block types and draws map pixels with them. The types enter the engine through
 * the "block_types" filter, which appends them to the XML document of blocks. For drawing,
 * addBlock reads the block in place, lets isMap decide whether it may be replaced, and leaves the
 * choice of the new block to Place. The public settings in comVar steer these steps and are read
 * afresh on every call, so a change takes effect with the next pixel.
 */
#include "Mod/EMapMod/MapBlock.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/data/Xml.h"
#include "engine/runtime/State.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockTypes.h"
#include "host/core/CommandManager.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"

namespace tovimar::emap {
namespace {

constexpr std::string_view kTag = "MapBlock";

using Attributes = std::initializer_list<std::pair<std::string_view, std::string_view>>;

struct MapBlockType {
  int id;
  std::string_view name;
  std::string_view text;
  Attributes attributes;
};

constexpr std::string_view kWaterTexture = "Texture/blocks/water/water_fps10_a009.png";

// Shown in none of the builder's lists.
const std::array kTypes{
    MapBlockType{2333,
                 "MapBlock",
                 "虚拟校园地图方块",
                 {{"item_class", "ItemColorBlock"},
                  {"mapcolor", "#f88633"},
                  {"icon", "Texture/blocks/items/color_block.png"},
                  {"texture", "Texture/blocks/colorblock.png"},
                  {"disable_gen_icon", "true"},
                  {"obstruction", "true"},
                  {"solid", "true"}}},
    MapBlockType{2334,
                 "m_magma",
                 "虚拟校园方块-预留",
                 {{"mapcolor", "#f88633"},
                  {"icon", "Texture/blocks/items/lava_flow.png"},
                  {"texture", "Texture/blocks/lava/lava_fps10_a010.png"},
                  {"obstruction", "true"},
                  {"solid", "true"},
                  {"categoryID", "5"}}},
    MapBlockType{2335,
                 "m_brick",
                 "虚拟校园方块-砖头",
                 {{"mapcolor", "#ebdcb3"},
                  {"icon", "Texture/blocks/items/sand.png"},
                  {"texture", "Texture/blocks/sand.png"},
                  {"step_sound", "sand"},
                  {"material", "sand"},
                  {"obstruction", "true"},
                  {"solid", "true"}}},
    MapBlockType{2336,
                 "m_highway",
                 "虚拟校园方块-马路",
                 {{"mapcolor", "#524630"},
                  {"icon", "Texture/blocks/items/carpet_gray.png"},
                  {"texture", "Texture/blocks/wool_colored_gray.png"},
                  {"step_sound", "stone"},
                  {"material", "sand"},
                  {"obstruction", "false"},
                  {"template", "carpet"}}},
    MapBlockType{2337,
                 "m_wstone",
                 "虚拟校园方块-水围石",
                 {{"class", "BlockSlab"},
                  {"item_class", "ItemSlab"},
                  {"mapcolor", "#88572f"},
                  {"icon", "Texture/blocks/items/slab_jungle.png"},
                  {"texture", "Texture/blocks/planks_jungle.png"},
                  {"step_sound", "wood"},
                  {"obstruction", "true"},
                  {"modelName", "slab"},
                  {"shape", "slab"},
                  {"blockcamera", "true"},
                  {"customModel", "true"},
                  {"template", "DataOnlyTwo"}}},
    MapBlockType{2338,
                 "m_water",
                 "虚拟校园方块-水",
                 {{"class", "BlockLiquidFlow"},
                  {"mapcolor", "#ddeaf0"},
                  {"texture", kWaterTexture},
                  {"speedReduction", "0.4"},
                  {"associated_blockid", "76"},
                  {"material", "water"},
                  {"normalMap", "Texture/ripple/WaterBumpMap.dds"},
                  {"disable_gen_icon", "true"},
                  {"categoryID", "8"},
                  {"liquid", "true"},
                  {"blendedTexture", "true"},
                  {"transparent", "true"}}},
    MapBlockType{2339,
                 "m_waterStill",
                 "虚拟校园方块-静态水",
                 {{"class", "BlockLiquidStill"},
                  {"mapcolor", "#ddeaf0"},
                  {"texture", kWaterTexture},
                  {"speedReduction", "0.4"},
                  {"associated_blockid", "75"},
                  {"material", "water"},
                  {"normalMap", "Texture/ripple/WaterBumpMap.dds"},
                  {"disable_gen_icon", "true"},
                  {"categoryID", "8"},
                  {"liquid", "true"},
                  {"blendedTexture", "true"},
                  {"transparent", "true"}}},
};

constexpr std::array kOsmWater{3037};
// 3037 stands in both lists, so it is water for either source.
constexpr std::array kBaiduWater{2749, 2750, 2765, 2766, 2494, 2495, 2509,
                                 2510, 3054, 3055, 3037, 3038, 3039};

// The colour block itself is excluded: 2333 gives false, 2334 and 2339 give true, 2340 gives
// false. Still water, 2339, therefore counts as a material, and a later colour pixel does not
// replace it in plain drawing.
bool IsMaterial(int id) { return id > MapBlock::ID && id <= MapBlock::IDM; }

// Changes the document in place and hands the same argument back. An argument that is no XML
// document, or has no "/blocks" node, passes through untouched.
Value AddBlockTypes(Args arguments) {
  const auto document = arguments[0].AsObject<host::XmlDocument>();
  xml::Node* blocks = document ? xml::SelectFirst(document->root, "/blocks") : nullptr;
  if (!blocks) return arguments[0];
  for (const MapBlockType& type : kTypes) {
    Record attr{{"name", std::string(type.name)},
                {"id", type.id},
                {"text", std::string(type.text)},
                {"singleSideTex", "true"},
                {"cubeMode", "true"},
                {"searchkey", std::string(type.text)}};
    // The type's own attributes are added to the ones shared above. Names and values are views
    // into the table, so the values are copied into strings that the node can keep.
    for (const auto& [name, value] : type.attributes) attr.Set(name, std::string(value));
    blocks->children.push_back(xml::Node{.name = "block", .attr = std::move(attr)});
    log::Info(kTag, "block {} ({}) is registered", type.name, type.id);
  }
  return arguments[0];
}

}  // namespace

void MapBlock::init(Lifetime& owner) {
  log::Info(kTag, "init");
  host::Filters& filters = host::GameLogic::GetFilters();
  owner.Keep(filters.AddFilter("block_types", AddBlockTypes));
  // No map block is shown in the builder, so the list is handed back as it came.
  owner.Keep(filters.AddFilter("block_list", [](Args arguments) { return arguments[0]; }));
}

// Compares the pixel value with the list of the chosen source: 2749 is water for "BAIDU" but not
// for "OSM", and an empty or unknown source has no water.
bool MapBlock::IsWater(int color) const {
  if (comVar.usingMap == "OSM") return std::ranges::count(kOsmWater, color) > 0;
  if (comVar.usingMap == "BAIDU") return std::ranges::count(kBaiduWater, color) > 0;
  return false;
}

// Chooses the new block; the order of the tests matters. A material request wins over what is
// there, and an existing material wins over a colour. With drawWater and "OSM", colour 3037
// becomes block 2339 with data 0; without drawWater it becomes block 2333 with data 3037.
void MapBlock::Place(host::BlockPos pos, int color, int currentId, bool isMaterial) {
  host::BlockEngine& blocks = Use<host::BlockEngine>();
  if (isMaterial) {
    // Here `color` is a block id and not a colour.
    blocks.SetBlock(pos, {color, 0});
  } else if (IsMaterial(currentId)) {
    // Reached from plain drawing; in the other modes addBlock has returned before this case
    // arises.
    return;
  } else if (comVar.drawWater && IsWater(color)) {
    blocks.SetBlock(pos, {kStillWater, 0});
  } else {
    blocks.SetBlock(pos, {ID, color});
  }
}

std::optional<bool> MapBlock::addBlock(int x, int y, int z, int color, MapUpdate isUpdate,
                                       bool isMaterial) {
  // Answers true in plain mode as well, where the result is otherwise empty.
  if (comVar.DrawAllMap) return true;
  const host::BlockPos pos{x, y, z};
  host::BlockEngine& blocks = Use<host::BlockEngine>();
  const int current = blocks.GetBlockId(pos);
  // Plain drawing skips isMap, so a block that is no map block at all, such as a builder's, is
  // replaced too.
  if (isUpdate == MapUpdate::Plain) {
    Place(pos, color, current, isMaterial);
    return std::nullopt;
  }
  // Fill passes checkAir, so without fillAll it accepts id 0 and refuses even a colour block.
  // False tells the caller that nothing was changed.
  if (!isMap(current, isUpdate == MapUpdate::Fill)) return false;
  // With fillAll a material block counts as map too, but is kept: nothing would take its place.
  if (IsMaterial(current) && !isMaterial) return true;
  // The old id was read before the cell is cleared, and Place must get that one: after clearing,
  // the engine would no longer tell what stood here.
  blocks.SetBlockToAir(pos);
  Place(pos, color, current, isMaterial);
  return true;
}

// The settings are tested from the broadest to the narrowest. By default 2333 is map, 0 is map if
// airIsMap is set, and the materials from 2334 up are not. With checkAir or fillAirMode the result
// turns round: 0 is map and 2333 is not.
bool MapBlock::isMap(std::optional<int> fid, bool checkAir) const {
  // Standing before the test for an absent id, this answers true for that as well.
  if (comVar.fillAll) return true;
  if (!fid) return false;
  if (checkAir || comVar.fillAirMode) return *fid == 0;
  return *fid == ID || (*fid == 0 && airIsMap);
}

void MapBlock::Delete(int x, int y, int z) { Use<host::BlockEngine>().SetBlockToAir({x, y, z}); }

// Corners are rounded up before the loop, so an x range from 1.2 to 3.5 clears columns 2, 3 and 4.
// `po1` must hold the lower value on each axis; if one is higher after rounding, the loop is empty
// and nothing is cleared.
void MapBlock::deleteArea(Corner po1, Corner po2, std::optional<int> blockID) {
  const auto bound = [](double value) { return static_cast<int>(std::ceil(value)); };
  host::BlockEngine& blocks = Use<host::BlockEngine>();
  for (int y = bound(po1.y); y <= bound(po2.y); ++y) {
    for (int x = bound(po1.x); x <= bound(po2.x); ++x) {
      for (int z = bound(po1.z); z <= bound(po2.z); ++z) {
        const host::BlockPos pos{x, y, z};
        // Positions outside the world are passed over before the engine is asked about them, so a
        // box may reach beyond its limits.
        if (!host::IsInWorld(pos)) continue;
        const int id = blocks.GetBlockId(pos);
        // A given id is compared exactly and need not be a map block; without one, 2333 to 2339
        // are cleared.
        const bool clear = blockID ? id == *blockID : id >= ID && id <= IDM;
        if (clear) blocks.SetBlockToAir(pos);
      }
    }
  }
}

bool MapBlock::cmd(std::string_view str) {
  // The text comes without its slash: "home" runs as "/home".
  return Use<host::CommandManager>().RunCommand("/" + std::string(str));
}

}  // namespace tovimar::emap
