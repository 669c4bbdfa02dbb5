/*
 * Builds the table of block types from XML and answers lookups by id or name, the chooser's
 * categories and the colour for a block's data. The built-in XML passes through the filters
 * "block_types" and "block_list", where AddModBlock appends the block of a mod. The type table is
 * built at the first lookup and then reused, so a filter must be in place before that to have an
 * effect on it. The chooser's list is filtered anew on every call.
 */
#include "host/blocks/BlockTypes.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/runtime/State.h"
#include "host/blocks/BlockStore.h"
#include "host/core/Filters.h"
#include "host/core/Translation.h"

namespace tovimar::host {
namespace {

// Ids must differ and lie between 1 and 65535, or Table leaves the entry out with a warning. An
// entry without a shape is a cube and therefore solid.
constexpr std::string_view kBuiltInTypes = R"(<blocks>
<block id="10" name="ColorBlock" text="彩色方块" color_data="true" texture="Texture/blocks/snow.png"/>
<block id="55" name="Dirt" text="泥土" color="0x96704B" grainy="true" texture="Texture/blocks/grain.png"/>
<block id="56" name="Stone" text="石头" color="0x9A9DA3" grainy="true" texture="Texture/blocks/grain.png"/>
<block id="62" name="Grass" text="草地" color="0x7DBB57" grainy="true" texture="Texture/blocks/grain.png"/>
<block id="105" name="Button" text="按钮" color="0xE0533D" shape="knob" hasAction="true"/>
<block id="189" name="Wire" text="导线" color="0xB5342A" shape="plate"/>
<block id="190" name="Lever" text="拉杆" color="0x8A6A45" shape="post" hasAction="true"/>
<block id="197" name="Repeater" text="中继器" color="0xC9CCD1" shape="plate"/>
<block id="211" name="Sign" text="告示牌" color="0xD9B578" shape="post" entity_class="EntitySign"/>
<block id="219" name="CodeBlock" text="代码方块" color="0x2F6FED" hasAction="true"
       entity_class="EntityCode" item_class="ItemCodeBlock"
       data_colors="0x2F6FED 0xE0533D 0x2FA84F 0xF2A516 0x1FA5B8 0xE36BAE 0x7A828F 0x8A6A45 0x8E4FD8"/>
<block id="228" name="MovieClip" text="电影方块" color="0x3B3F4A" entity_class="EntityMovieClip"/>
<block id="253" name="Bone" text="骨骼" color="0xF2EBD5" shape="knob" entity_class="EntityBone"/>
<block id="254" name="BlockModel" text="模型方块" color="0x8E6BD8" shape="knob"
       entity_class="EntityBlockModel"/>
<block id="22" name="PhysicsModel" text="物理模型" color="0x8E6BD8" shape="knob"
       item_class="ItemBlockModel"/>
<block id="266" name="EndMarker" text="结束方块" color="0xF2F2F2" shape="knob"/>
</blocks>)";

// Types missing here, such as Wire and Repeater, can still be placed by command; the chooser just
// does not offer them unless a filter adds them.
constexpr std::string_view kBuiltInList = R"(<blocklist>
<category name="static">
  <block name="ColorBlock"/><block name="Grass"/><block name="Dirt"/><block name="Stone"/>
</category>
<category name="tool">
  <block name="Sign"/><block name="CodeBlock"/><block name="Lever"/><block name="Button"/>
  <block name="Bone"/><block name="BlockModel"/>
</category>
</blocklist>)";

// Filters may change the offered document in place or answer with another one. If the answer is no
// XmlDocument, the offered one is used, with whatever was changed in it. The built-in text must
// stay well-formed, as its parse result is dereferenced at once.
xml::Node Filtered(std::string_view filter, std::string_view builtIn) {
  const auto offered = std::make_shared<XmlDocument>();
  offered->root = *xml::Parse(builtIn);
  const auto answered = ApplyFilters(filter, {offered}).AsObject<XmlDocument>();
  return (answered ? answered : offered)->root;
}

scene::Shape ShapeNamed(std::string_view name) {
  if (name == "plate") return scene::Shape::Plate;
  if (name == "post") return scene::Shape::Post;
  // An unknown or missing shape gives a cube, which ReadType also makes solid.
  return name == "knob" ? scene::Shape::Knob : scene::Shape::Cube;
}

/// Numbers separated by blanks, such as "0x2F6FED 0xE0533D".
std::vector<scene::Rgb> ColoursOf(std::string_view list) {
  std::vector<scene::Rgb> colours;
  // Words that are no numbers are skipped and take up no index.
  for (const std::string& word : text::Words(list, " ")) {
    if (const auto colour = text::ParseInteger(word))
      colours.push_back(static_cast<scene::Rgb>(*colour));
  }
  return colours;
}

// Accepts 1 to 65535. Zero is refused because it means no block, and a missing attribute gives
// nothing, which leaves a type without a toggle block.
std::optional<int> ReadId(const Value& value) {
  const auto id = value.ToInteger();
  if (!id || *id <= 0 || *id >= Block::kLimit) return std::nullopt;
  return static_cast<int>(*id);
}

/// "0xRRGGBB", or else a map colour "#rrggbb".
scene::Rgb ColourOf(const Record& attr) {
  constexpr scene::Rgb kPlainColour = 0xB8BCC4;
  // A readable `color` wins over `mapcolor`. For the latter, "#96704b" is parsed as "0x96704b",
  // and any other length or first character gives the plain colour.
  if (const auto colour = attr["color"].ToInteger()) return static_cast<scene::Rgb>(*colour);
  const std::string map = attr["mapcolor"].TextOr();
  if (map.size() != 7 || map[0] != '#') return kPlainColour;
  const auto parsed = text::ParseInteger("0x" + map.substr(1));
  return parsed ? static_cast<scene::Rgb>(*parsed) : kPlainColour;
}

BlockType ReadType(int id, const Record& attr) {
  // Only the exact text "true" sets a flag; "1" or "True" leaves it off.
  const auto flag = [&](std::string_view name) { return attr[name].ToString() == "true"; };
  const scene::Shape shape = ShapeNamed(attr["shape"].TextOr());
  // The label falls back to the name before it is translated. Solidity follows from the shape
  // alone, and if several texture flags are set, the first in the order three, four, six counts.
  return {
      .id = id,
      .name = attr["name"].TextOr(),
      .text = L(attr["text"].TextOr(attr["name"].TextOr())),
      .itemClass = attr["item_class"].TextOr(),
      .entityClass = attr["entity_class"].TextOr(),
      .solid = shape == scene::Shape::Cube,
      .texture = attr["texture"].TextOr(),
      .icon = attr["icon"].TextOr(),
      .textureSides = flag("threeSideTex")  ? 3
                      : flag("fourSideTex") ? 4
                      : flag("sixSideTex")  ? 6
                                            : 0,
      .look = {ColourOf(attr), shape, flag("grainy")},
      .colorData = flag("color_data") || attr["item_class"].TextOr() == "ItemColorBlock",
      .dataColours = ColoursOf(attr["data_colors"].TextOr()),
      .toggleBlockId = ReadId(attr["toggle_blockid"]),
      .hasAction = flag("hasAction"),
  };
}

}  // namespace

scene::Rgb BlockType::GetBlockColorByData(int data) const {
  if (!dataColours.empty()) {
    // The second byte of the data picks the colour. For the built-in code block with its nine
    // colours, data 0x0100 gives index 1 and thus 0xE0533D, while 0x0900 lies past the end and
    // gives the type's plain colour.
    const auto index = static_cast<std::size_t>(data >> 8 & 0xFF);
    return index < dataColours.size() ? dataColours[index] : look.colour;
  }
  if (!colorData) return look.colour;
  const auto bits = static_cast<scene::Rgb>(data);
  // Spreads three 4-bit channels over three bytes and doubles each digit: 0xF82 becomes 0x0F0802,
  // and times 0x11 that is 0xFF8822. Higher bits of the data are ignored.
  return ((bits & 0xF00) << 8 | (bits & 0xF0) << 4 | (bits & 0xF)) * 0x11;
}

// The pointer leads into the table itself, whose std::map does not move its entries when others
// are added.
const BlockType* BlockTypes::Get(int id) {
  const auto found = Table().find(id);
  return found == Table().end() ? nullptr : &found->second;
}

const BlockType* BlockTypes::Find(std::string_view name) {
  // Text that reads as a valid id is taken as one and is not tried as a name.
  if (const auto id = ReadId(name)) return Get(*id);
  // The table runs in order of id, so of two types with the same name the lower id is found.
  for (const auto& [id, type] : Table()) {
    if (type.name == name) return &type;
  }
  return nullptr;
}

std::vector<BlockTypes::Category> BlockTypes::GetBuilderList() {
  const xml::Node list = Filtered("block_list", kBuiltInList);
  std::vector<Category> categories;
  for (const xml::Node* node : xml::Select(list, "/blocklist/category")) {
    Category& category = categories.emplace_back(Category{node->attr["name"].TextOr()});
    for (const xml::Node* entry : xml::Select(*node, "block")) {
      // An entry may name its type by `name` or, without one, by `id`. One that leads to no type
      // is left out, but its category stays even if it ends up empty.
      const BlockType* type = Find(entry->attr["name"].TextOr(entry->attr["id"].TextOr()));
      if (type) category.types.push_back(type);
    }
  }
  return categories;
}

const std::map<int, BlockType>& BlockTypes::Table() {
  if (types_) return *types_;
  // The table exists, still empty, before the filters run. A filter that looks up a type meanwhile
  // finds nothing instead of starting the build again.
  types_.emplace();
  const xml::Node table = Filtered("block_types", kBuiltInTypes);
  for (const xml::Node* node : xml::Select(table, "/blocks/block")) {
    const auto id = ReadId(node->attr["id"]);
    // The first entry with an id keeps it. As AddModBlock appends at the end, a mod's block with a
    // built-in id is dropped with a warning.
    if (!id || !types_->emplace(*id, ReadType(*id, node->attr)).second) {
      log::Warn("BlockTypes", "block {} has no id of its own", node->attr["name"].ToString());
    }
  }
  return *types_;
}

void AddModBlock(ModBlock block, Lifetime& lifetime) {
  // Both filters share this one copy, which lives as long as either of them.
  const auto shared = std::make_shared<const ModBlock>(std::move(block));
  Filters& filters = Use<Filters>();
  lifetime.Keep(filters.AddFilter("block_types", [shared](Args arguments) {
    const auto document = arguments[0].AsObject<XmlDocument>();
    xml::Node* blocks = document ? xml::SelectFirst(document->root, "/blocks") : nullptr;
    if (!blocks) return arguments[0];
    // Runs when the type table is built, not when the block is registered, and is skipped if the
    // document has no <blocks>.
    if (shared->onAdd) shared->onAdd();
    blocks->children.push_back(xml::Node{.name = "block", .attr = shared->attributes});
    return arguments[0];
  }));
  lifetime.Keep(filters.AddFilter("block_list", [shared](Args arguments) {
    const auto document = arguments[0].AsObject<XmlDocument>();
    if (!document) return arguments[0];
    const Value name = shared->attributes["name"];
    for (xml::Node* category : xml::Select(document->root, "/blocklist/category")) {
      // The block joins each listed category that the document already has; a category that is not
      // there is not created.
      if (std::ranges::find(shared->categories, category->attr["name"].TextOr()) ==
          shared->categories.end()) {
        continue;
      }
      // The entry carries the name alone, and GetBuilderList resolves it through the type table.
      category->children.push_back(xml::Node{.name = "block", .attr = {{"name", name}}});
    }
    return arguments[0];
  }));
}

}  // namespace tovimar::host
