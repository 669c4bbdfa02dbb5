#include "Mod/Lumiko/pet/LumikoPet.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::lumiko {
namespace {

class PetTest : public test::RuntimeTest {
 protected:
  std::shared_ptr<host::EntityPlayer> owner_ = std::make_shared<host::EntityPlayer>("owner");
  std::shared_ptr<const void> world_ = std::make_shared<int>(0);
};

TEST_F(PetTest, TakesItsSkinFromTheTableAndFallsBackToTheSquirrel) {
  const auto pet = LumikoPet::Create(world_, 7, owner_, 310023);
  EXPECT_EQ(pet->GetMainAssetPath(), "character/v5/02animals/Deer/Deer.x");
  EXPECT_DOUBLE_EQ(pet->GetScaling(), 0.8);
  EXPECT_EQ(pet->GetEntityId(), 7);
  pet->SetPetSKin(999);
  EXPECT_EQ(pet->GetSkinIdNumber(), LumikoPet::kFallbackSkin);
  EXPECT_DOUBLE_EQ(pet->GetScaling(), 0.7);
  EXPECT_TRUE(pet->IsInWorld(world_));
  EXPECT_FALSE(pet->IsInWorld(std::make_shared<int>(1)));

  LumikoPet::UpdateScale(Record{{"id", 310023}, {"pet_path", "pets/p.x"}, {"size_percent", 150}});
  pet->SetPetSKin(310023);
  EXPECT_EQ(pet->GetMainAssetPath(), "pets/p.x");
  EXPECT_DOUBLE_EQ(pet->GetScaling(), 1.5);
  pet->Destroy();
}

TEST_F(PetTest, StandsWalksOrJumpsByTheSquaredDistance) {
  const auto pet = LumikoPet::Create(world_, 7, owner_, 310012);
  struct Case {
    double offset;
    int frames;
    bool jumped;
  };
  // The squared distances 4, 4.01, 36 and 36.01.
  for (const Case c : {Case{2, 0, false}, Case{std::sqrt(4.01), 20, false}, Case{6, 20, false},
                       Case{std::sqrt(36.01), 0, true}}) {
    owner_->SetPosition({100, 5, 100});
    pet->SetPosition({100 + c.offset, 5, 100});
    pet->SetPositionAndRotation2(pet->GetPosition(), {}, {}, 0);
    pet->OnLivingUpdate();
    EXPECT_EQ(pet->GetMoveFrames(), c.frames) << c.offset;
    EXPECT_EQ(pet->GetPosition().x == 100, c.jumped) << c.offset;
  }
  pet->SetOwnerEntity(nullptr);
  EXPECT_EQ(pet->GetOwnerDistance(), 0);
  pet->Destroy();
}

TEST_F(PetTest, GlidesShortMovesAndJumpsLongOnes) {
  const auto pet = LumikoPet::Create(world_, 7, nullptr, 310012);
  pet->SetPosition({0, 0, 0});
  pet->SetPositionAndRotation2({19.9, 19.9, 19.9}, {}, {}, 2);
  pet->OnLivingUpdate();
  EXPECT_NEAR(pet->GetPosition().x, 9.95, 1e-9);
  pet->SetPosition({0, 0, 0});
  pet->SetPositionAndRotation2({20, 0, 0}, {}, {}, 2);
  pet->OnLivingUpdate();
  EXPECT_EQ(pet->GetPosition().x, 20);
  pet->Destroy();
}

TEST_F(PetTest, SpeaksAtMostOnceInSixSeconds) {
  const auto pet = LumikoPet::Create(world_, 7, nullptr, 310012);
  pet->EnableSpeek(true);
  int bubbles = 0;
  std::string last;
  for (int second = 0; second < 120; ++second) {
    Advance(1s);
    pet->OnLivingUpdate();
    const auto lines = pet->GetHeadOnLines();
    const std::string said = lines.empty() ? "" : lines.front().text;
    if (!said.empty() && said != last) ++bubbles;
    last = said;
  }
  EXPECT_GT(bubbles, 0);
  EXPECT_LE(bubbles, 20);
  for (const std::string_view talk : LumikoPet::Talks()) {
    EXPECT_TRUE(talk.size() == 24 * 3 || talk.size() == 32 * 3) << talk;
  }
  pet->Destroy();
}

}  // namespace
}  // namespace tovimar::lumiko
