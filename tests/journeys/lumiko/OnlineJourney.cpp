#include "tests/journeys/lumiko/OnlineJourney.h"

#include <csignal>

#include "Mod/Lumiko/online/ServerLines.h"
#include "Mod/Lumiko/online/client/EntityOtherPlayer.h"
#include "Mod/Lumiko/pet/LumikoPet.h"
#include "host/entities/EntityManager.h"
#include "host/view/SelectionManager.h"

namespace tovimar::test {
namespace {

using testing::Contains;
using testing::Field;

using LumikoOnline = LumikoOnlineJourney;

TEST_F(LumikoOnline, TwoPupilsMeetInTheHallWithTitlesSchoolsAndPets) {
  StartServer();
  App& ann = StartPerson();
  PublishWorld(ann, 1);
  SignIn(ann, {.mobile = "13900000001",
               .nickname = "安安",
               .title = "小博士",
               .school = "星光小学",
               .schoolLevel = 2,
               .petId = 310023});
  App& bo = StartPerson();
  SignIn(bo, {.mobile = "13900000002",
              .nickname = "波波",
              .title = "探险家",
              .school = "明月小学",
              .schoolLevel = 4,
              .petId = 310012});

  ann.Command("/connectLumiko 1");
  bo.Command("/connectLumiko 1");
  PlayUntil(ann, [] { return Other("波波") && Other("波波")->GetPet(); });
  PlayUntil(bo, [] { return Other("安安") && Other("安安")->GetPet(); });

  // Each sees the other's name, title and school over the head, and the pet beside.
  bo.Activate();
  const auto ann_there = Other("安安");
  EXPECT_THAT(Texts(*ann_there), testing::ElementsAre("小博士", "安安", "<星光小学>"));
  const auto& pet = ann_there->GetPet();
  EXPECT_EQ(pet->GetMainAssetPath(), "character/v5/02animals/Deer/Deer.x");
  EXPECT_EQ(pet->GetEntityId(), ann_there->GetEntityId());
  EXPECT_THAT(Texts(*Players().GetMainPlayer()),
              testing::ElementsAre("探险家", "波波", "<明月小学>"));
  EXPECT_TRUE(Use<lumiko::LumikoPet::MainPet>().pet);
  EXPECT_EQ(ruz::GeneralGameClient::GetOptions()["areaSize"], 128);
  EXPECT_EQ(ruz::GeneralGameClient::GetOptions()["isSyncCmd"], true);

  // Face each other to take the picture.
  host::EntityPlayer& me = *Use<host::EntityManager>().GetPlayer();
  me.SetPosition(ann_there->GetPosition() + math::Vec3{4, 0, 0});
  me.SetFacing(3.14159);
  PlayUntil(bo, [&] { return pet->GetOwnerDistance() <= 36; });
  bo.Advance(2s);
  bo.Shot("lumiko-online-hall");

  // A click on her figure opens her page.
  gui::Screen& screen = Use<gui::Screen>();
  std::optional<gui::Point> her;
  for (double y = 0.3; y < 0.9 && !her; y += 0.02) {
    for (double x = 0.2; x < 0.8 && !her; x += 0.02) {
      const gui::Point at{screen.GetSize().width * x, screen.GetSize().height * y};
      screen.MoveMouse(at);
      const auto picked = host::SelectionManager::MousePickBlock();
      if (picked && picked->entity == ann_there) her = at;
    }
  }
  ASSERT_TRUE(her) << "her figure is nowhere on the screen";
  screen.Click(*her);
  bo.Until([&] { return bo.GetDriver().Find("interact_close").has_value(); });
  EXPECT_TRUE(bo.Shows("安安"));
  bo.Shot("lumiko-online-hall-her-page");
  bo.Click("interact_close");

  ann.Activate();
  const auto bo_there = Other("波波");
  EXPECT_THAT(Texts(*bo_there), testing::ElementsAre("探险家", "波波", "<明月小学>"));
  EXPECT_EQ(bo_there->GetPet()->GetMainAssetPath(), "character/CC/03animals/frog/frog.x");
  // The world list that the login asked for; the server knows its worlds once they have reported.
  const auto& worlds = Use<lumiko::online::ServerLines>().worlds;
  for (int second = 0; second < 60 && worlds.Items().empty(); ++second) {
    ann.Command("/brindlemoor worlds");
    PlayFrames(30);
    ann.Activate();
  }
  EXPECT_FALSE(worlds.Items().empty());
  ann.Shot("lumiko-online-hall-other");
}

/// A pupil whose server is lost keeps only his name over his head, grey and raised; his display
/// when he was online stood on the stack's own margin.
TEST_F(LumikoOnline, ALostServerLeavesOnlyTheGreyNameOverTheHead) {
  StartServer();
  App& ann = StartPerson();
  PublishWorld(ann, 1);
  SignIn(ann, {.mobile = "13900000003", .nickname = "安安", .title = "小博士"});
  ann.Command("/connectLumiko 1");
  PlayUntil(ann, [] { return IsIn(); });
  const auto me = Players().GetMainPlayer();
  PlayUntil(ann, [&] { return Texts(*me) == std::vector<std::string>{"小博士", "安安"}; });
  EXPECT_EQ(me->GetHeadOnLift(), 35);

  server_->Signal(SIGKILL);
  ASSERT_TRUE(server_->Wait());
  PlayUntil(ann, [&] { return Texts(*me).size() == 1; });
  const host::HeadOnLine line = me->GetHeadOnLines().front();
  EXPECT_EQ(line.color, gui::Color::Rgb(0xb1b1b1));
  EXPECT_EQ(line.fontSize, 20);
  EXPECT_EQ(me->GetHeadOnLift(), 40);
}

}  // namespace
}  // namespace tovimar::test
