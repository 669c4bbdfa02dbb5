/*
 * Checks how the lines over a player's head are built, placed, timed and redrawn. Some tests pass
 * a user record straight to Build and look at the elements, heights and colours it gives, with no
 * entity involved. Others put the record on a Figure, call ShowDisplay and read the drawn lines
 * back, moving time with Advance. The last ones cover what feeds an entity: merged player info,
 * and synced size and model fields.
 */
#include "Mod/DivivurOravEroruvAra/Core/Client/AssetsWhiteList.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/PlayerInfo.h"
#include "Mod/Lumiko/online/client/EntityHeadDisplay.h"
#include "Mod/Lumiko/online/client/EntityOtherPlayer.h"
#include "Mod/Lumiko/online/client/EntityPlayerHelper.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "host/online/UserRecord.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::lumiko {
namespace {

namespace display = EntityHeadDisplay;
using Kind = display::Element::Kind;

class HeadDisplayTest : public test::RuntimeTest {};

Record Player(Record user, std::string_view state = "online") {
  return {{"state", std::string(state)}, {"username", "login"}, {"userinfo", std::move(user)}};
}

std::vector<Kind> Kinds(const display::Display& shown) {
  std::vector<Kind> kinds;
  for (const auto& element : shown.elements) kinds.push_back(element.kind);
  return kinds;
}

// Holds a value for the title, vip and school lines, so Build gives all four elements; tests copy
// it and change single fields to see what drops out.
const Record kFull{{"username", "小红"},
                   {"title_name", "学霸"},
                   {"is_vip", true},
                   {"schoolName", "一中"},
                   {"schoolLevel", 3}};

TEST_F(HeadDisplayTest, StacksItsElementsAndTheirHeights) {
  const auto full = display::Build(Player(kFull), false, 0, false);
  EXPECT_EQ(full.height, 149);
  EXPECT_THAT(Kinds(full), testing::ElementsAre(Kind::Title, Kind::Vip, Kind::Name, Kind::School));
  EXPECT_EQ(full.colour, "#2bf1ff");
  EXPECT_EQ(full.elements.back().text, "<一中>");
  EXPECT_EQ(display::Build(Player(kFull), false, 1, true).height, 189);
  // Outside a lesson a behaviour draws nothing.
  EXPECT_EQ(display::Build(Player(kFull), false, 2, false).height, 149);
  EXPECT_EQ(display::Build(Player({{"username", "乙"}}), false, 0, false).height, 58);
  // The box is raised by the whole stack: its lower edge stands 35 px over the head.
  EXPECT_EQ(display::Lift(full), 35);
  EXPECT_EQ(display::Lift(display::Build(Player(kFull), false, 1, true)), 35);
  // Ids without a behaviour draw no icon.
  EXPECT_EQ(display::Build(Player(kFull), false, 7, true).height, 149);

  // An empty title and a false vip flag take their lines out, so the name moves to the front.
  Record bare = kFull;
  bare.Set("title_name", "");
  bare.Set("is_vip", false);
  bare.Set("schoolLevel", 5);
  const auto plain = display::Build(Player(bare, "offline"), false, 0, false);
  EXPECT_THAT(Kinds(plain), testing::ElementsAre(Kind::Name, Kind::School));
  EXPECT_EQ(plain.colour, "#ffffff");
  EXPECT_TRUE(plain.shadowed);
}

TEST_F(HeadDisplayTest, TheMainPlayerTakesTheSignedInSchoolLevelAndATeacherItsTag) {
  // kFull has level 3, which gives #2bf1ff in the test above; with the main-player flag set, level
  // 1 of the signed-in user decides instead.
  Use<host::UserRecord>().schoolLevel = 1;
  EXPECT_EQ(display::Build(Player(kFull), true, 0, false).colour, "#ffba00");
  Record teacher = kFull;
  teacher.Set("is_employee", true);
  const auto shown = display::Build(Player(teacher), false, 0, true);
  // Index 2 is the name, after title and vip; behaviour 0 puts nothing in front of it, even in a
  // lesson.
  EXPECT_EQ(shown.elements.at(2).tag, "老师");
  EXPECT_EQ(display::Build(Player(kFull), false, 0, true).elements.at(2).tag, "学生");
}

TEST_F(HeadDisplayTest, TheNameStartsAtTheBoxsLeftEdgeAfterItsTagWhileTheRestIsCentred) {
  // The box is 200 px wide over the head's middle; the name keeps 2 px from its edge, or from
  // the tag, 48 px wide and 12 px out to the left.
  const auto left = [](bool inLiveLesson) {
    std::vector<std::optional<double>> lefts;
    for (const auto& line : display::ToLines(display::Build(Player(kFull), false, 0, inLiveLesson)))
      lefts.push_back(line.left);
    return lefts;
  };
  // No left value means centred. The box's left edge is at -100, so the name starts at -100 + 2 =
  // -98; after the tag it starts at -100 - 12 + 48 + 2 = -62.
  EXPECT_THAT(left(false), testing::ElementsAre(std::nullopt, std::nullopt, -98.0, std::nullopt));
  EXPECT_THAT(left(true), testing::ElementsAre(std::nullopt, std::nullopt, -62.0, std::nullopt));
}

TEST_F(HeadDisplayTest, CutsANameWiderThanItsPlace) {
  EXPECT_EQ(display::CutName("小明"), "小明");
  EXPECT_EQ(display::CutName(Value(5)), "");
  EXPECT_EQ(display::CutName("一二三四五六七八九十一二"), "一二三四五六七八...");
}

/// A player entity for the display alone.
struct Figure : host::EntityPlayer, ruz::PlayerInfoHolder {
  Figure() : EntityPlayer("figure") {}
};

/// A figure of `kFull` in a live lesson.
std::shared_ptr<Figure> FigureInALesson() {
  // Behaviours draw only in a lesson, so the flag has to be set before a caller shows one.
  Use<SystemLumiko>().isLiveLesson = true;
  auto figure = std::make_shared<Figure>();
  figure->Attach();
  figure->SetPlayerInfo(Player(kFull));
  return figure;
}

TEST_F(HeadDisplayTest, ABehaviourShowsForThreeSeconds) {
  const auto figure = FigureInALesson();
  display::ShowDisplay(figure, false, display::kHandUp);
  EXPECT_EQ(figure->GetHeadOnLines().front().text, "举手");
  EXPECT_EQ(figure->GetHeadOnLift(), 35);
  Advance(2900ms);
  EXPECT_EQ(figure->GetHeadOnLines().front().text, "举手");
  Advance(200ms);
  EXPECT_EQ(figure->GetHeadOnLines().front().text, "学霸");
}

// An entrance or a new school draws the figure again; a hand raised just before stays its time.
TEST_F(HeadDisplayTest, ARedrawKeepsTheBehaviourUntilItsTimeAndALaterOneIsNotCutShort) {
  const auto figure = FigureInALesson();
  display::ShowDisplay(figure, false, display::kHandUp);
  Record moved = kFull;
  moved.Set("schoolName", "二中");
  figure->SetPlayerInfo(Player(moved));
  // Id 0 redraws with the new school but does not clear the running behaviour.
  display::ShowDisplay(figure, false, 0);
  EXPECT_EQ(figure->GetHeadOnLines().front().text, "举手");
  EXPECT_EQ(figure->GetHeadOnLines().back().text, "<二中>");
  Advance(2s);
  display::ShowDisplay(figure, false, display::kTickCard);
  // At 3.5 s the hand's own three seconds are over, yet the card shown at 2 s must stay; its time
  // ends at 5 s, just before the check at 5.1 s.
  Advance(1500ms);
  EXPECT_EQ(figure->GetHeadOnLines().front().text, "举牌√");
  Advance(1600ms);
  EXPECT_EQ(figure->GetHeadOnLines().front().text, "学霸");
  // Once its time is over, a redraw must not bring the behaviour back.
  display::ShowDisplay(figure, false, 0);
  EXPECT_EQ(figure->GetHeadOnLines().front().text, "学霸");
}

TEST_F(HeadDisplayTest, PlayerInfoMergesFieldByFieldAndRedrawsOnlyOnAChange) {
  Record stored = Player(kFull);
  // The new record gives just the title; the merge goes down into userinfo, so the school beside
  // it survives.
  online::MergePlayerInfo(stored, {{"userinfo", Record{{"title_name", "新星"}}}});
  EXPECT_EQ(stored["userinfo"]["title_name"], "新星");
  EXPECT_EQ(stored["userinfo"]["schoolName"], "一中");

  const auto figure = std::make_shared<Figure>();
  int stores = 0;
  online::EntityPlayerHelper helper(*figure, *figure, false, [&](const Record& info) {
    ++stores;
    online::MergePlayerInfo(figure->GetPlayerInfo(), info);
  });
  helper.SetPlayerInfo(Player(kFull));
  EXPECT_TRUE(helper.IsShown());
  // Empties the drawn lines so that a redraw would be seen: the same info given again must leave
  // them empty.
  figure->SetHeadOnDisplay({});
  helper.SetPlayerInfo(Player(kFull));
  EXPECT_TRUE(figure->GetHeadOnLines().empty());
  Record renamed = kFull;
  renamed.Set("schoolName", "二中");
  helper.SetPlayerInfo(Player(renamed));
  EXPECT_EQ(figure->GetHeadOnLines().back().text, "<二中>");
  // Storing happens on all three calls, even the one that changed nothing; it is the drawing that
  // is skipped.
  EXPECT_EQ(stores, 3);
}

TEST_F(HeadDisplayTest, AnotherPlayerShowsAnAllowedModelAndSizeAndSaysSoInItsFields) {
  using Other = online::EntityOtherPlayer;
  const auto other = std::make_shared<Other>();
  host::DataWatcher& watched = other->GetDataWatcher();
  // Sizes are held between 1 and 3, and the size shown is written back to the synced field: 0.5
  // becomes 1 in both.
  const std::vector<std::pair<double, double>> sizes = {{0.5, 1}, {4, 3}, {2.5, 2.5}};
  for (const auto& [synced, shown] : sizes) {
    watched.SetField(Other::kDataFieldScale, synced);
    other->UpdateEntityActionState();
    EXPECT_DOUBLE_EQ(other->GetScaling(), shown) << synced;
    EXPECT_EQ(watched.GetField(Other::kDataFieldScale), Value(shown)) << synced;
  }
  // A model that is not allowed gives way to the default one, in the field as well as on the
  // entity.
  watched.SetField(Other::kDataMainAsset, "someone/elses/model.x");
  other->UpdateEntityActionState();
  EXPECT_EQ(other->GetMainAssetPath(), ruz::AssetsWhiteList::GetDefaultFilename());
  EXPECT_EQ(watched.GetField(Other::kDataMainAsset),
            Value(ruz::AssetsWhiteList::GetDefaultFilename()));
}

}  // namespace
}  // namespace tovimar::lumiko
