/*
 * Checks the figures built for pet files and the way the asset store loads them. Figures are built
 * directly from a file name, while the store hands out a shared entry at once and fills it in a
 * later turn, so the loading test calls Settle before it reads the result.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "host/entities/PetFigures.h"
#include "host/entities/PlayerAssetFile.h"
#include "host/view/Assets.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::host {
namespace {

using ModelAssetsTest = test::RuntimeTest;

// Compares positions only; meshes with different triangle counts are unequal too.
bool SameCorners(const scene::Mesh& a, const scene::Mesh& b) {
  return std::ranges::equal(a.triangles, b.triangles,
                            [](const auto& x, const auto& y) { return x.corners == y.corners; });
}

TEST_F(ModelAssetsTest, EveryPetIsAFigureOnTheGroundAboutABlockHighThatMovesItsLegs) {
  ASSERT_FALSE(PetFigures::Files().empty());
  for (const std::string_view file : PetFigures::Files()) {
    const scene::Mesh pet = PlayerAssetFile::BuildAvatar(file);
    const math::Box bounds = pet.Bounds();
    EXPECT_GT(pet.triangles.size(), 60u) << file;
    EXPECT_GE(bounds.min.y, -1e-9) << file;
    EXPECT_LT(bounds.min.y, 0.05) << file;
    EXPECT_LT(bounds.max.y, 1.1) << file;
    // The same file built in mid-stride must differ from the standing figure, or the legs would
    // not move.
    EXPECT_FALSE(SameCorners(PlayerAssetFile::BuildAvatar(file, {.swing = 0.5}), pet)) << file;
  }
  EXPECT_TRUE(PetFigures::Build("character/CC/02human/paperman/boy01.x").triangles.empty());
}

TEST_F(ModelAssetsTest, AModelLoadsInATurnOfItsOwnAndCountsItsTriangles) {
  const std::string deer = "character/v5/02animals/Deer/Deer.x";
  const auto asset = Use<Assets>().LoadModel(deer);
  EXPECT_TRUE(asset->valid);
  // The entry is already valid but not yet loaded, and a second request before the turn shares it
  // rather than adding another.
  EXPECT_FALSE(asset->loaded);
  EXPECT_EQ(Use<Assets>().LoadModel(deer), asset);
  Settle();
  EXPECT_TRUE(asset->loaded);
  EXPECT_EQ(asset->polyCount, PetFigures::Build(deer).triangles.size());
  EXPECT_EQ(Use<Assets>().Entries(AssetKind::Model).size(), 1u);

  const auto nothing = Use<Assets>().LoadModel("not a model");
  Settle();
  EXPECT_FALSE(nothing->valid);
  EXPECT_FALSE(nothing->loaded);

  // Unloading forgets it, so the next use reads it again.
  Use<Assets>().Unload(AssetKind::Model, deer);
  EXPECT_FALSE(Use<Assets>().LoadModel(deer)->loaded);
}

}  // namespace
}  // namespace tovimar::host
