/*
 * Checks the sprite catalogue on its way from text to placed sheets: the text is read into
 * listings, the listings are arranged into layouts, and the layouts are held against the area
 * table in which sprites are looked up. One test catches a catalogue that was changed without
 * running scripts/atlas, two look at the words LabelOf takes from sprite names, and the last two
 * feed in small catalogues, good and faulty. A faulty catalogue comes back as an error result with
 * a message.
 */
#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/Atlas/generator/Label.h"
#include "Mod/Lumiko/Atlas/generator/Layout.h"
#include "engine/fs/Files.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::lumiko::atlas::generator {
namespace {

using testing::HasSubstr;

// Runs both steps behind one Result, so a test need not know whether reading or arranging refused
// the text.
Result<std::vector<Layout>> ArrangeText(std::string_view text) {
  const auto listings = ReadCatalogue(text);
  if (!listings) return listings.GetError();
  return Arrange(*listings);
}

class GeneratorTest : public test::RuntimeTest {};

TEST_F(GeneratorTest, TheDataFileIsWhatTheCatalogueMakes) {
  const fs::Path catalogue =
      GetEnvironment().assetFolder.parent_path() / "src/Mod/Lumiko/Atlas/generator/sprites.txt";
  const auto layouts = ArrangeText(*fs::ReadFile(catalogue));
  ASSERT_TRUE(layouts) << layouts.Message();
  // Equal counts, together with the lookup of each layout below, also catch an area that left the
  // catalogue but still stands in the table.
  ASSERT_EQ(layouts->size(), GetAreas().size());
  for (const Layout& layout : *layouts) {
    const Area* area = FindArea(layout.name);
    ASSERT_TRUE(area) << layout.name;
    ASSERT_EQ(area->textures.size(), layout.sheets.size());
    for (std::size_t s = 0; s < layout.sheets.size(); ++s) {
      EXPECT_EQ(area->textures[s], layout.sheets[s].texture);
    }
    // A name can stand only once in an area, so equal counts and a hit for each placed sprite mean
    // that both sides hold the same names.
    EXPECT_EQ(area->imageTable.size(), layout.sprites.size()) << "run scripts/atlas";
    for (const Placed& placed : layout.sprites) {
      const auto found = area->imageTable.find(placed.name);
      ASSERT_NE(found, area->imageTable.end()) << placed.name << ": run scripts/atlas";
      const Sprite& sprite = found->second;
      // Comparing the five numbers as one array gives a single failure that shows the sprite's
      // whole place.
      EXPECT_EQ((std::array{sprite.sheet, sprite.left, sprite.top, sprite.width, sprite.height}),
                (std::array{placed.sheet, placed.box.left, placed.box.top, placed.box.width,
                            placed.box.height}))
          << layout.name << " " << placed.name << ": run scripts/atlas";
    }
  }
}

TEST_F(GeneratorTest, SpritesSayTheirLabelAGlyphOrTheTellingWordOfTheirName) {
  // A given label wins over the name, so "tiao" yields "跳". Without one, the kind and the words of
  // the name decide: the same name part "icon" can lead to an arrow, a number or nothing.
  const std::pair<Placed, std::string> cases[] = {
      {{.name = "common_btn_green_02.png", .kind = Kind::Button}, "green"},
      {{.name = "main_icon_up.png", .kind = Kind::Arrow}, "▲"},
      {{.name = "funckeyboard_ctrl_c.png", .kind = Kind::Button}, "ctrl c"},
      {{.name = "main_icon_3_p.png", .kind = Kind::Icon}, "3"},
      {{.name = "main_icon_tiao.png", .kind = Kind::Icon, .label = "跳"}, "跳"},
      // Backings, panels and plain shapes say nothing.
      {{.name = "login_bot2.png", .kind = Kind::Other}, ""},
      {{.name = "guide_window.png", .kind = Kind::Panel}, ""},
      {{.name = "main_wheel.png", .kind = Kind::Icon}, ""},
      {{.name = "main_icon_middle.png", .kind = Kind::Icon}, ""},
  };
  for (const auto& [sprite, label] : cases) EXPECT_EQ(LabelOf(sprite), label) << sprite.name;
}

TEST_F(GeneratorTest, TheHudsSpritesDrawNoWordsOrNumbersOfTheirNames) {
  const fs::Path catalogue =
      GetEnvironment().assetFolder.parent_path() / "src/Mod/Lumiko/Atlas/generator/sprites.txt";
  const auto layouts = ArrangeText(*fs::ReadFile(catalogue));
  ASSERT_TRUE(layouts) << layouts.Message();
  for (const Layout& layout : *layouts) {
    if (layout.name != "mainFrame" && layout.name != "homeSocial") continue;
    for (const Placed& sprite : layout.sprites) {
      const std::string label = LabelOf(sprite);
      // One letter alone is allowed, two or more count as a word. The bytes are taken as unsigned
      // char because isalpha is undefined for negative values, which the bytes of a Chinese label
      // could otherwise give.
      const bool word =
          std::ranges::count_if(label, [](unsigned char c) { return std::isalpha(c); }) > 1;
      EXPECT_FALSE(word) << layout.name << " " << sprite.name << " says " << label;
      // Nor the number that orders them among their kind ("main_icon_3_p" is the map).
      const bool number = !label.empty() && std::ranges::all_of(label, [](unsigned char c) {
        // all_of is true for an empty text, so the test for emptiness before it keeps sprites
        // without a label from counting as numbers.
        return std::isdigit(c);
      });
      EXPECT_FALSE(number) << layout.name << " " << sprite.name << " says " << label;
    }
  }
}

TEST_F(GeneratorTest, FixedRectanglesStayAndTheOthersFindRoomBesideThem) {
  const auto layouts = ArrangeText(R"(
    area one plain t/one0.png t/one1.png
      big_bg.png at 2 2 size 300 200
      friend_btn_y.png label 同意
      top_x.png sheet 1 size 30 20
      big_icon.png
      share_2wei.png size 40 40 picture qr
    area two nine-slice t/two0.png like one sizes one
      friend_btn_y.png
      top_x.png
  )");
  ASSERT_TRUE(layouts) << layouts.Message();
  const Layout& one = layouts->at(0);
  EXPECT_EQ(one.sprites[0].box.left, 2);
  EXPECT_EQ(one.sprites[0].box.width, 300);
  EXPECT_EQ(one.sprites[2].sheet, 1);
  for (const Placed& a : one.sprites) {
    const Sheet& sheet = one.sheets[a.sheet];
    EXPECT_LE(a.box.Right() + 2, sheet.width) << a.name;
    EXPECT_LE(a.box.Bottom() + 2, sheet.height) << a.name;
    for (const Placed& b : one.sprites) {
      // A sprite is not compared with itself, and sprites on different sheets may share
      // coordinates. The 1 asks for a gap, not just for boxes that do not cross.
      EXPECT_TRUE(&a == &b || a.sheet != b.sheet || !a.box.Overlaps(b.box, 1)) << a.name;
    }
  }
  EXPECT_EQ(one.sprites[1].kind, Kind::Button);
  EXPECT_EQ(one.sprites[1].label, "同意");
  EXPECT_EQ(one.sprites[2].kind, Kind::Close);
  EXPECT_FALSE(one.sprites[2].label);
  EXPECT_EQ(one.sprites[4].picture, "qr");
  EXPECT_FALSE(one.sprites[3].picture);

  const Layout& two = layouts->at(1);
  EXPECT_EQ(two.sprites[0].box.left, one.sprites[1].box.left) << "like: the same place";
  EXPECT_EQ(two.sprites[0].box.top, one.sprites[1].box.top);
  // In area one this sprite lies on sheet 1, the second sheet, but area two has a single sheet, so
  // only the size can carry over.
  EXPECT_EQ(two.sprites[1].box.width, 30) << "sizes: the same size";
}

TEST_F(GeneratorTest, AFaultyCatalogueIsRefusedWithItsLine) {
  // Each text is paired with a part of the message it must give. Sheets count from 0, so "sheet 1"
  // is refused where one texture is listed, and the overlapping boxes span 2 to 12 and 5 to 15.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"a.png", "before the first area"},
      {"area one plain", "needs a name"},
      {"area one plain t.png\n  a.png sheet 1", "line 2"},
      {"area one plain t.png\n  a.png at 2 2", "no size"},
      {"area one plain t.png\n  a.png size 0 4", "cannot read"},
      {"area one plain t.png\n  a.png huge", "cannot read"},
      {"area one plain t.png\n  a.png picture photo", "cannot read"},
      {"area one plain t.png\n  a\n", "ends in .png"},
      {"area one plain t.png\n  a.png\n  a.png", "stands twice"},
      {"area one plain t.png\n  a.png at 2 2 size 10 10\n  b.png at 5 5 size 10 10", "overlaps"},
      {"area one plain t.png like none\n  a.png", "not listed"},
  };
  for (const auto& [text, message] : cases) {
    const auto layouts = ArrangeText(text);
    ASSERT_FALSE(layouts) << text;
    EXPECT_THAT(layouts.Message(), HasSubstr(message)) << text;
  }
}

}  // namespace
}  // namespace tovimar::lumiko::atlas::generator
