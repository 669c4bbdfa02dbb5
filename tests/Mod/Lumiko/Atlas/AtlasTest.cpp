/*
 * Checks that an area and a sprite name become an image string, written as path#left top width
 * height with margins after a colon for nine-slice areas, and that the catalogue fits its
 * textures. GetIconUrl does the lookup; a name it cannot find gives an empty text, a line in the
 * log and an entry in Misses. AtlasTest works on the shipped catalogue. OwnAtlasTest writes a
 * small atlas.json into a folder of its own and restarts, so that this one is read.
 */
#include "Mod/Lumiko/Atlas/Atlas.h"
#include "engine/fs/Files.h"
#include "engine/fs/Paths.h"
#include "engine/gui/Image.h"
#include "engine/gui/Textures.h"
#include "engine/script/Script.h"
#include "host/code/CodeGlobals.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::lumiko::atlas {
namespace {

using testing::HasSubstr;
using testing::Not;

// The folder that the table's areas share. The teach area lies under smallmap instead, so its
// address is written out in full.
constexpr std::string_view kUi = "lumiko/image/textures/UI/";

class AtlasTest : public test::RuntimeTest {};

TEST_F(AtlasTest, BuildsTheImageStringsOfTheCatalogue) {
  // Each row gives area and sprite, then how the address goes on after kUi. Odd spellings belong
  // to the names, such as the space in "friend_btn_ chat.png" or the capital in "mail_Label.png";
  // the next test asks for the tidier forms and gets nothing.
  const std::pair<std::array<std::string_view, 2>, std::string> cases[] = {
      {{"bindwechat", "login_wechatbinding_bot.png"}, "bindwechat/bindwechat0.png#2 2 1311 770"},
      {{"bindwechat", "login_useragreemen_bot_mat_bot.png"},
       "bindwechat/bindwechat0.png#2 1481 744 484"},
      {{"common2", "friend_btn_y.png"}, "common2/common2.png#348 90 155 85"},
      {{"common2", "friend_btn_n.png"}, "common2/common2.png#348 2 155 85"},
      {{"guide", "guide_bot_bot_03.png"}, "guide/guide1.png#2 2 1279 717"},
      {{"guide", "guide_arrow_04.png"}, "guide/guide0.png#1887 53 80 48"},
      {{"guild", "schoolyard_tag_pitchon_b.png"}, "guild/guild1.png#2 1401 247 142"},
      {{"schoolyard", "schoolyard_schooltag_bot.png"}, "schoolyard/schoolyard0.png#1353 2 672 644"},
      {{"mail", "mail_pic.png"}, "mail/mail.png#776 2378 650 417"},
      {{"mainFrame", "main_icon_coin_3.png"}, "mainFrame/mainFrame0303.png#1835 613 210 57"},
      {{"tinyMap", "tiny_map_bg02.png"}, "tinyMap/tinyMap1291.png#2 2 1920 1080"},
      {{"share", "sharebot.png"}, "share/share1.png#2 2 1816 1072"},
      {{"newcommon", "comm_dropdownbox_line_32bit.png"}, "newcommon/newcommon0.png#1019 2 1 4"},
      {{"newrank", "ranklist_ranktagbot_32bit.png"}, "newrank/newrank0.png#505 2 1 47"},
      {{"escFrame", "esc_frame_btn_408_85.png"}, "escFrame/escFrame0.png"},
      {{"common1", "common_btn_r_265_89.png"}, "common1/common1.png"},
      {{"newfriend", "friend_btn_ chat.png"}, "newfriend/newfriend0.png"},
      {{"mail", "mail_Label.png"}, "mail/mail.png"},
  };
  for (const auto& [asked, expected] : cases) {
    const std::string url = GetIconUrl(asked[0], asked[1]);
    EXPECT_THAT(url, testing::StartsWith(std::string(kUi) + expected)) << asked[1];
    // Those without a given rectangle still have one, and none carries margins.
    EXPECT_THAT(url, testing::ContainsRegex("#[0-9]+ [0-9]+ [0-9]+ [0-9]+$")) << asked[1];
  }
  EXPECT_EQ(GetIconUrl("teach", "class_4.png"),
            "lumiko/image/textures/smallmap/teach/teach.png#287 224 282 219");
}

TEST_F(AtlasTest, NamesAreMatchedExactlyAndUnknownOnesGiveNothing) {
  // The first three miss a catalogue name by a letter's case, a space or the ending, and the last
  // asks in an area that does not exist.
  const std::array<std::string_view, 2> absent[] = {{"mail", "mail_label.png"},
                                                    {"newfriend", "friend_btn_chat.png"},
                                                    {"funcKeyboard", "funckeyboard_key_bot"},
                                                    {"nowhere", "friend_btn_y.png"}};
  for (const auto& [area, sprite] : absent) {
    EXPECT_EQ(GetIconUrl(area, sprite), "") << sprite;
    EXPECT_THAT(log_.Text(), HasSubstr(sprite));
  }
  // Kept once each, for the walks that fail on a page naming a picture that is not there.
  GetIconUrl("mail", "mail_label.png");
  // A name that is found must not be added to the misses.
  GetIconUrl("mail", "mail_pic.png");
  // Also checks the order, which is that of the first asking: mail_label.png was asked for twice
  // and stands once, in front.
  EXPECT_THAT(Misses(), testing::ElementsAre("mail/mail_label.png", "newfriend/friend_btn_chat.png",
                                             "funcKeyboard/funckeyboard_key_bot",
                                             "nowhere/friend_btn_y.png"));
}

TEST_F(AtlasTest, AreasThatShareNamesAnswerFromTheirOwnTextures) {
  EXPECT_NE(GetIconUrl("common2", "friend_btn_y.png"), GetIconUrl("newfriend", "friend_btn_y.png"));
  EXPECT_NE(GetIconUrl("guild", "shoolyard_head_bot.png"),
            GetIconUrl("schoolyard", "shoolyard_head_bot.png"));

  const Area* login = FindArea("login");
  const Area* newlogin = FindArea("newlogin");
  ASSERT_TRUE(login && newlogin);
  // Counts the names that both areas have, so that the loop cannot pass by comparing nothing.
  int shared = 0;
  for (const auto& [name, sprite] : newlogin->imageTable) {
    if (!login->imageTable.contains(name)) continue;
    ++shared;
    std::string url = GetIconUrl("login", name);
    // Swaps the 12 characters of "login/login0" for the other sheet's path. What is left must be
    // equal, so a shared name has the same rectangle in both areas.
    url.replace(url.find("login/login0"), 12, "newlogin/newlogin0");
    EXPECT_EQ(GetIconUrl("newlogin", name), url);
  }
  EXPECT_EQ(shared, 12);

  // The same size, elsewhere.
  const Area* guild = FindArea("guild");
  for (const auto& [name, sprite] : FindArea("schoolyard")->imageTable) {
    // `at` throws for a name that guild does not have, so this also demands that guild holds every
    // schoolyard name.
    const Sprite& there = guild->imageTable.at(name);
    EXPECT_EQ(std::pair(there.width, there.height), std::pair(sprite.width, sprite.height)) << name;
  }
}

TEST_F(AtlasTest, SchoolyardLogsEveryName) {
  // Guild writes nothing for a name it has, which shows that the lines checked below come from the
  // schoolyard area's own habit.
  GetIconUrl("guild", "schoolyard_btn_r.png");
  EXPECT_THAT(log_.Text(), Not(HasSubstr("schoolyard_btn_r.png")));
  // One name is in the catalogue and one is not; this area logs both.
  GetIconUrl("schoolyard", "schoolyard_head_bot.png");
  GetIconUrl("schoolyard", "schoolyard_missing.png");
  EXPECT_THAT(log_.Text(), HasSubstr("atlas: schoolyard_head_bot.png"));
  EXPECT_THAT(log_.Text(), HasSubstr("atlas: schoolyard_missing.png"));
}

// The numbers are returned as text, so a leading zero stays: "010" does not become "10".
TEST(MarginPatternTest, FindsFourUnderscoredNumbersBeforeOneCharacterAndPng) {
  // With five numbers the last four count, since they must stand right before the ending. Any one
  // character may come before "png": in "_3_45png" the 5 is taken as that character and the last
  // margin is 4. The earliest match wins, so "a_1_2_3_4.pngx_5_6_7_8.png" gives 1 to 4. In
  // "bubble1_2_3_4.png" only three numbers follow an underscore, which is too few.
  const std::pair<std::string_view, std::optional<std::string>> cases[] = {
      {"bubble_10_12_10_12.png", "10 12 10 12"},
      {"bubble_010_12_10_12.png", "010 12 10 12"},
      {"bubble_1_2_3_4_5.png", "2 3 4 5"},
      {"bubble_1_2_3_4_png", "1 2 3 4"},
      {"bubble_1_2_3_45png", "1 2 3 4"},
      {"a_1_2_3_4.pngx_5_6_7_8.png", "1 2 3 4"},
      {"_1_2_3_4xpng", "1 2 3 4"},
      {"esc_frame_btn_408_85.png", std::nullopt},
      {"bubble1_2_3_4.png", std::nullopt},
      {"bubble_1_2_3_4.jpg", std::nullopt},
      {"bubble_1_2__3_4.png", std::nullopt},
      {"comm_popover_x115y133_x144.png", std::nullopt},
  };
  for (const auto& [name, margins] : cases) EXPECT_EQ(MarginsInName(name), margins) << name;
}

// Every name that a page asks for, by its area.
constexpr std::pair<std::string_view, std::string_view> kAsked[] = {
    {"common2", "friend_btn_y.png friend_btn_n.png"},
    {"common3",
     "comm_popover_agree_32bit.png comm_popover_disagree_32bit.png "
     "comm_popover_under14_32bit.png comm_popover_full14_32bit.png "
     "comm_popover_quitapp_32bit.png"},
    {"newchat",
     "chat_bot.png chat_bubble_b_x14y43_b.png chat_bubble_b_x33y43_w_32bit.png "
     "chat_bubble_officials.png chat_bubble_officials_elfin.png "
     "chat_bubble_vip01_32bit.png chat_bubble_vip02_32bit.png"},
    {"newcommon",
     "comm_m.png comm_w_32bits.png comm_vipicon_32bits.png comm_horn_32bit.png "
     "main_icon_avatar_b_32bit.png main_icon_avatar_g_32bit.png"},
    {"liveLesson",
     "live_lesson_mygrade_01.png live_lesson_mygrade_02.png "
     "live_lesson_mygrade_03.png live_lesson_mygrade_04.png "
     "live_lesson_mygrade_05.png live_lesson_studentsection_handsup.png "
     "live_lesson_studentsection_r.png live_lesson_studentsection_x.png "
     "live_lesson_tag_student.png live_lesson_tag_teacher.png "
     "live_lesson_btn_bot_02.png live_lesson_btn_bot_03.png"},
    {"funcKeyboard",
     "funckeyboard_key_bot.png funckeyboard_tips_question.png "
     "funckeyboard_keypad_titlemat.png funckeyboard_bot.png "
     "funckeyboard_homeland_squarebtn_01.png funckeyboard_homeland_btn_mark.png"},
    {"mainFrame",
     "main_icon_1.png main_icon_1_p.png main_icon_2.png main_icon_2_p.png "
     "main_icon_3.png main_icon_3_p.png main_icon_4.png main_icon_4_p.png "
     "main_icon_avatar_1.png main_icon_avatar_2.png main_icon_avatar_3.png "
     "main_icon_avatar_4.png main_icon_checkin.png main_icon_chenjin.png "
     "main_icon_circle.png main_icon_detach.png main_icon_down.png "
     "main_icon_dressup.png main_icon_fly02.png main_icon_fly_down.png "
     "main_icon_fly_up.png main_icon_flying.png main_icon_homeguide.png "
     "main_icon_hometoshare.png main_icon_jianpan.png main_icon_left.png "
     "main_icon_mail.png main_icon_map.png main_icon_map01.png main_icon_middle.png "
     "main_icon_notice.png main_icon_parent.png main_icon_pet_32bit.png "
     "main_icon_raiders_1.png main_icon_ranking.png main_icon_right.png "
     "main_icon_schoolyard.png main_icon_setup.png main_icon_sprog.png "
     "main_icon_switch.png main_icon_talk.png main_icon_task.png main_icon_tiao.png "
     "main_icon_tip.png main_icon_triangle.png main_icon_up.png "
     "main_icon_upgrade.png main_icon_vip_32bit.png main_icon_winter_camp.png "
     "main_icon_x.png main_invite.png main_invite_checkin.png "
     "main_samplereelsshowreel.png main_shift_s.png main_wheel.png "
     "main_wheel_bot.png main_icon_coin_1.png main_icon_coin_2.png "
     "main_icon_coin_3.png main_icon_coin_4.png main_friends_call.png "
     "main_icon_buddy.png main_icon_feedback.png main_icon_entrance.png "
     "main_icon_plantingtrees.png main_icon_fall.png"},
    {"homeSocial",
     "home_social_bth_attention.png home_social_bth_attention02.png "
     "home_social_bth_attention03.png home_social_bth_gift.png "
     "home_social_bth_gift02.png home_social_bth_report.png "
     "home_social_bth_visitor.png home_social_bth_visitor02.png "
     "home_social_btht_like.png home_social_btht_like02.png "
     "home_social_btht_like03.png home_social_reward1.png home_social_reward2.png "
     "home_social_reward3.png home_social_reward4.png"},
    {"newlogin", "login_btn_cut.png login_hook.png"},
    {"notice",
     "login_headline_btn_fireheat.png login_headline_btn_time.png "
     "login_headline_btn_new.png"},
    {"userInfo",
     "userinfo_attribute_bth_red.png userinfo_attribute_bth_orange.png "
     "userinfo_attribute_bth_yellow.png userinfo_attribute_bth_green.png "
     "userinfo_attribute_bth_blue.png userinfo_attribute_bth_purple.png"},
    {"newpet",
     "bio_file_paging_basicstag_total_lvtree_lifebotr1_32bit.png "
     "bio_file_paging_basicstag_total_lvtree_lifeboty1_32bit.png "
     "bio_file_paging_basicstag_total_lvtree_lifebotg1_32bit.png "
     "bio_file_paging_basicstag_total_lvtree_lifebotl1_32bit.png "
     "bio_file_paging_basicstag_total_lvtree_lifebotb1_32bit.png "
     "bio_file_paging_basicstag_total_lvtree_lifebotp1_32bit.png"},
    {"teach", "class_1.png class_2.png class_3.png class_4.png class_5.png class_6.png"},
    {"share", "share_2wei_home.png share_logo.png"},
    {"common1", "comm_btn_close.png common_title_bot.png comm_btn_yellow01.png"},
    {"fashionPets", "fashion_pets_icon_goldcoins.png fashion_pets_icon_silver.png"},
    {"branch", "branch_boot_01.png"},
    {"newyear", "newyear_bot.png"},
    {"invite",
     "invite_popup_icon1.png invite_popup_icon3.png invite_popup_icon4.png "
     "invite_popup_icon6.png invite_popup_icon7.png"},
};

TEST_F(AtlasTest, EveryAskedSpriteLiesInsideItsTexture) {
  // Keeps each texture after its first use, so a sheet with many sprites is loaded once.
  std::map<std::string, gui::Image> textures;
  for (const auto& [area, names] : kAsked) {
    // The names of an area stand in one text, separated by spaces.
    for (const std::string& name : text::Words(names)) {
      const auto parsed = gui::ImageString::Parse(GetIconUrl(area, name));
      // A name that is not in the catalogue gives an empty address without a rectangle, and the
      // test stops here with its area and name.
      ASSERT_TRUE(parsed.source) << area << " " << name;
      // For a new path this puts in an empty image, which the branch below fills; for a known one
      // it returns the image already loaded.
      auto [texture, added] = textures.try_emplace(parsed.path);
      if (added) {
        auto image = gui::Image::Load(*fs::FindResource(parsed.path));
        ASSERT_TRUE(image) << parsed.path;
        texture->second = *std::move(image);
      }
      const gui::Rect whole{0, 0, static_cast<double>(texture->second.Width()),
                            static_cast<double>(texture->second.Height())};
      // Cutting the rectangle to the texture must leave it unchanged, which holds only when no
      // edge sticks out.
      EXPECT_EQ(parsed.source->Intersection(whole), *parsed.source) << area << " " << name;
      // Painted: the middle of every sprite has ink.
      const gui::Point middle = parsed.source->Center();
      // The centre is cut down to whole pixels: 348 90 155 85 has its middle at 425.5, 132.5, so
      // the pixel at 425, 132 must not be fully transparent.
      EXPECT_GT(texture->second.At(static_cast<int>(middle.x), static_cast<int>(middle.y)).a, 0)
          << name;
    }
  }
}

TEST_F(AtlasTest, SpritesOfOneSheetDoNotOverlap) {
  int count = 0;
  for (const Area& area : GetAreas()) {
    std::vector<std::pair<std::string, gui::Rect>> placed;
    for (const auto& [name, sprite] : area.imageTable) {
      const gui::Rect box{static_cast<double>(sprite.left), static_cast<double>(sprite.top),
                          static_cast<double>(sprite.width), static_cast<double>(sprite.height)};
      // Compares with the sprites placed so far, so each pair within an area is checked once. Two
      // boxes may cover the same place when they are on different sheets.
      for (const auto& [other, otherBox] : placed) {
        EXPECT_TRUE(box.Intersection(otherBox).IsEmpty() ||
                    area.imageTable.at(other).sheet != sprite.sheet)
            << area.name << ": " << name << " and " << other;
      }
      // Added only after the comparison, since a box would otherwise overlap itself.
      placed.emplace_back(name, box);
      ++count;
    }
  }
  // The number of areas is exact, so a new area means changing it here. The sprites have only a
  // lower bound, 850, and may grow freely.
  EXPECT_EQ(GetAreas().size(), 42U);
  EXPECT_GE(count, 761 + 89);
}

TEST_F(AtlasTest, ScriptsLoadTheModulesByPath) {
  // Holds the registration of the modules and has to outlive the loading and the script below.
  Lifetime modules;
  RegisterScriptModules(modules);
  const auto module = Use<host::CodeGlobals>().LoadModule(
      "Mod/Lumiko/cellar/imageLuaTable/common2ImageData", Record{});
  ASSERT_TRUE(module);
  // Called once with a colon, which passes M itself as the first argument, and once with a dot,
  // which does not. Both forms must find the name.
  const auto results =
      script::Run("return M:GetIconUrl('friend_btn_y.png'), M.GetIconUrl('friend_btn_n.png')",
                  "atlas", Record{{"M", *module}});
  ASSERT_TRUE(results) << results.Message();
  EXPECT_EQ(results->at(0), Value(std::string(kUi) + "common2/common2.png#348 90 155 85"));
  EXPECT_EQ(results->at(1), Value(std::string(kUi) + "common2/common2.png#348 2 155 85"));
}

// A nine-slice area whose names carry margins, which no shipped table has.
class OwnAtlasTest : public test::RuntimeTest {
 protected:
  void SetUp() override {
    // A sprite row is name, index of the texture, left, top, width and height. "broken.png" names
    // texture 3 where the area has only one. The two areas share a sprite name, so that their
    // variants can be compared.
    ASSERT_TRUE(fs::WriteFile(assets_.Path() / "Mod/Lumiko/atlas/atlas.json", R"({"areas": [
      {"name": "chat", "variant": "nine-slice", "textures": ["t/chat0.png"], "sprites": [
        ["bubble_10_12_10_12.png", 0, 2, 2, 40, 40], ["bubble_010_12_10_12.png", 0, 50, 2, 40, 40],
        ["broken.png", 3, 0, 0, 1, 1]]},
      {"name": "plain", "variant": "plain", "textures": ["t/plain0.png"], "sprites": [
        ["bubble_10_12_10_12.png", 0, 2, 2, 40, 40]]}]})"));
    // The file is written first, then the folder is set, and the restart makes the runtime read
    // from it; in another order the shipped catalogue would still be in use.
    environment_.assetFolder = assets_.Path();
    Restart();
  }
  test::TempFolder assets_;
};

TEST_F(OwnAtlasTest, NineSliceNamesAddTheirMarginsAsWritten) {
  // The margins follow the rectangle after a colon, exactly as they are spelled in the name, so
  // the next line keeps its "010". The plain area has the same name and adds none.
  EXPECT_EQ(GetIconUrl("chat", "bubble_10_12_10_12.png"), "t/chat0.png#2 2 40 40:10 12 10 12");
  EXPECT_EQ(GetIconUrl("chat", "bubble_010_12_10_12.png"), "t/chat0.png#50 2 40 40:010 12 10 12");
  EXPECT_EQ(GetIconUrl("plain", "bubble_10_12_10_12.png"), "t/plain0.png#2 2 40 40");
  // A row that points to no texture is left out with a line in the log, while the other rows of
  // its area still answer.
  EXPECT_EQ(GetIconUrl("chat", "broken.png"), "");
  EXPECT_THAT(log_.Text(), HasSubstr("broken sprite row"));
}

}  // namespace
}  // namespace tovimar::lumiko::atlas
