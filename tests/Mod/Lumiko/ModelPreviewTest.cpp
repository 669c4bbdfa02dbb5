/*
 * Checks how a preview hands a model to its page and later reports the model's triangle count.
 * LoadAsset writes page values prefixed with the preview's name, and PolyCount follows from a
 * later look, once the model has been read. Advance moves the time from look to look, and an empty
 * Waiting list shows that nothing is left pending.
 */
#include <gtest/gtest.h>

#include "Mod/Lumiko/cellar/GUI/PersonalData/ModelPreview.h"
#include "host/entities/CustomCharItems.h"
#include "host/entities/PetFigures.h"
#include "host/entities/PlayerAssetFile.h"
#include "host/ui/Page.h"
#include "host/view/Assets.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::lumiko {
namespace {

constexpr std::string_view kDeer = "character/v5/02animals/Deer/Deer.x";

class ModelPreviewTest : public test::RuntimeTest {
 protected:
  std::shared_ptr<host::Page> page_ =
      std::make_shared<host::Page>(host::PageParams{.url = "Preview.html", .name = "Preview"});
  ModelPreview preview_{"PetPreview"};
};

TEST_F(ModelPreviewTest, ShowsThePetAsACharacterAndItsPolygonsOnceTheEngineHasReadIt) {
  EXPECT_EQ(preview_.LoadAsset(page_, kDeer, 0.8), std::string(kDeer));
  EXPECT_EQ(page_->GetValue("PetPreview_assetfile"), Value(kDeer));
  EXPECT_EQ(page_->GetValue("PetPreview_scaling"), Value(0.8));
  EXPECT_EQ(page_->GetValue("PetPreview_facing"), Value(1.57));
  EXPECT_TRUE(page_->GetValue("PetPreview_skin").IsNil());
  // The model loads in a turn of its own, so the first look finds it still loading.
  EXPECT_TRUE(page_->GetValue("PolyCount").IsNil());
  Advance(ModelPreview::kRetry);
  // The expected count is built from the same figure, so the test does not depend on an exact
  // number of triangles.
  const auto triangles = host::PetFigures::Build(kDeer).triangles.size();
  EXPECT_GT(triangles, 100u);
  EXPECT_EQ(page_->GetValue("PolyCount"), Value(static_cast<std::int64_t>(triangles)));
  EXPECT_TRUE(preview_.Waiting().empty());
}

TEST_F(ModelPreviewTest, TheCustomModelWearsTheDefaultClothesAndAnUnknownNameChangesNothing) {
  const std::string custom = host::CustomCharItems::GetDefaultModel();
  EXPECT_EQ(preview_.LoadAsset(page_, custom), custom);
  EXPECT_EQ(page_->GetValue("PetPreview_skin"),
            Value(host::PlayerAssetFile::GetDefaultCCSString()));
  EXPECT_FALSE(host::PlayerAssetFile::GetDefaultCCSString().empty());

  // A short name resolves to a valid asset. The skin written for the custom model must be cleared,
  // or the new figure would be shown with it.
  EXPECT_EQ(preview_.LoadAsset(page_, "girl01"),
            host::PlayerAssetFile::GetValidAssetByString("girl01"));
  EXPECT_TRUE(page_->GetValue("PetPreview_skin").IsNil());
  const Value shown = page_->GetValue("PetPreview_assetfile");

  EXPECT_EQ(preview_.LoadAsset(page_, "no such avatar"), std::nullopt);
  EXPECT_EQ(page_->GetValue("PetPreview_assetfile"), shown);
}

// Looks at 0, 500, 1000, 1500 and 2000 ms: a model read by then is counted, a later one never.
TEST_F(ModelPreviewTest, AModelStillLoadingIsLookedAtFiveTimesHalfASecondApart) {
  for (const auto& [loadTime, counted] : {std::pair{1900ms, true}, std::pair{2100ms, false}}) {
    Restart();
    // Set before LoadAsset, since the loading time has to be in place when the model is asked for.
    Use<host::Assets>().modelLoadTime = loadTime;
    const auto page = std::make_shared<host::Page>(host::PageParams{.url = "Preview.html"});
    // 7 marks a count that was never written; the deer has more than 100 triangles, so a real
    // count differs from it.
    page->SetValue("PolyCount", 7);
    ModelPreview preview("PetPreview");
    preview.LoadAsset(page, kDeer);
    // Five seconds run past the last look at 2000 ms, so nothing may be waiting in either case.
    Advance(5s);
    EXPECT_EQ(page->GetValue("PolyCount") != Value(7), counted) << loadTime.count();
    EXPECT_TRUE(preview.Waiting().empty());
  }
}

TEST_F(ModelPreviewTest, NothingIsLookedAtWhileThePageIsClosed) {
  preview_.LoadAsset(page_, kDeer);
  // The page closes before the first retry, so the pending look must leave PolyCount unset.
  page_->CloseWindow();
  Advance(3s);
  EXPECT_TRUE(page_->GetValue("PolyCount").IsNil());

  ModelPreview other("SkinPreview");
  other.RefreshAnims(page_, std::string(kDeer));
  EXPECT_TRUE(other.Waiting().empty());
}

}  // namespace
}  // namespace tovimar::lumiko
