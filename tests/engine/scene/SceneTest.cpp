/*
 * Draws small voxel grids and box models into images in memory and checks the pixels, against
 * colours worked out by hand or against rays that Pick sends through the same grid. Draw makes the
 * image and HueAt strips a pixel's shading. Grid tells nobody about its writes, so a test that
 * changes one after drawing calls Invalidate on the surface.
 */
#include <map>
#include <random>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/scene/Renderer.h"
#include "engine/scene/VoxelSurface.h"

namespace tovimar::scene {
namespace {

constexpr Viewport kSize{96, 70};
constexpr Rgb kRed = 0xFF0000;
constexpr Rgb kGreen = 0x00FF00;
constexpr Rgb kBlue = 0x0000FF;

/// Each voxel is its colour.
class Grid : public VoxelSource {
 public:
  void Set(Cell cell, Rgb colour) { chunks_[ChunkOf(cell)][IndexInChunk(cell)] = colour; }
  Rgb Get(Cell cell) const { return chunks_.at(ChunkOf(cell))[IndexInChunk(cell)]; }

  const Chunk* FindChunk(Cell chunk) const override {
    const auto found = chunks_.find(chunk);
    return found == chunks_.end() ? nullptr : &found->second;
  }
  VoxelLook LookOf(Voxel voxel) const override { return {voxel, Shape::Cube}; }

 private:
  std::map<Cell, Chunk> chunks_;
};

// Starts from white, so a transparent pixel in the result was written by Render and not left over.
gui::Image Draw(const Scene& scene, const Camera& camera, Viewport size = kSize) {
  gui::Image image(size.width, size.height, gui::kWhite);
  Renderer().Render(scene, camera, image);
  return image;
}

/// A pixel's colour without its shading.
Rgb HueAt(const gui::Image& image, int x, int y) {
  const gui::Color c = image.At(x, y);
  // Any trace of a channel counts in full: a pixel blended from red and blue samples gives
  // 0xFF00FF.
  return (c.r > 0 ? kRed : 0) | (c.g > 0 ? kGreen : 0) | (c.b > 0 ? kBlue : 0);
}

Model BoxModel(const Box& box, Rgb colour, const math::Matrix4& transform = {}) {
  const auto mesh = std::make_shared<Mesh>();
  mesh->AddBox(box, colour);
  return {mesh, transform};
}

TEST(Scene, EachPixelShowsTheVoxelThatPickingFindsThere) {
  const Cell centre{19200, 0, -16};
  std::mt19937 random(1);
  Grid grid;
  ForEachCell(centre - Cell{9, 9, 9}, centre + Cell{9, 9, 9}, [&](Cell cell) {
    // The shift picks the channel: 0 leaves blue, 1 gives green and 2 gives red. The centre stays
    // empty because the views are built around it.
    if (random() % 14 == 0 && cell != centre) grid.Set(cell, kBlue << 8 * (random() % 3));
  });
  VoxelSurface surface(grid);

  for (int view = 0; view < 8; ++view) {
    const Camera camera =
        Camera::Orbit(centre.Corner() + 0.5, view * 0.83, view * 0.4 - 1.5, view % 2 * 30);
    const gui::Image image = Draw({.voxels = &surface}, camera);
    int wrong = 0;
    for (int y = 0; y < kSize.height; ++y) {
      for (int x = 0; x < kSize.width; ++x) {
        Rgb expected = 0;
        // Four rays a pixel, their colours joined by OR just as HueAt joins the channels of a
        // blended pixel. An edge between red and green must show as 0xFFFF00.
        for (const auto& [dx, dy] :
             {std::pair{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}}) {
          const auto hit = Pick(grid, camera.RayThrough(x + dx, y + dy, kSize), 50);
          expected |= hit ? grid.Get(hit->cell) : 0;
        }
        wrong += HueAt(image, x, y) != expected ? 1 : 0;
      }
    }
    // A sample that lies on an edge may fall to either side.
    EXPECT_LE(wrong, 3) << "view " << view;
  }
}

TEST(Scene, AClosedRoomShowsNoCracks) {
  Grid grid;
  ForEachCell({10, 10, 10}, {22, 22, 22}, [&](Cell cell) { grid.Set(cell, kRed); });
  ForEachCell({11, 11, 11}, {21, 21, 21}, [&](Cell cell) { grid.Set(cell, 0); });
  VoxelSurface surface(grid);
  for (const Camera& camera :
       {Camera{{16, 16, 16}, 0, 0, math::kPi / 2}, Camera{{11.2, 11.2, 16.3}, 0.7, 0.2, 1.4},
        Camera{{20.5, 21.8, 11.4}, 4, -1.2}}) {
    // Large enough to be drawn by several threads, and no whole number of strips high.
    const gui::Image image = Draw({.voxels = &surface}, camera, {601, 403});
    // The top byte is alpha. Walls surround the camera, so a pixel that is not fully opaque has
    // seen through a gap.
    EXPECT_EQ(std::ranges::count_if(image.Pixels(), [](gui::Pixel p) { return p >> 24 != 0xFF; }),
              0);
  }
}

TEST(Scene, AChangeAtAChunksEdgeUncoversItsNeighbour) {
  Grid grid;
  grid.Set({15, 0, 0}, kRed);
  grid.Set({16, 0, 0}, kGreen);
  VoxelSurface surface(grid);
  const Camera camera{{12, 0.5, 0.5}};
  EXPECT_EQ(HueAt(Draw({.voxels = &surface}, camera), 48, 35), kRed);
  // The green voxel's face at x = 16 was covered until now and lies in the other chunk, so naming
  // only the cell at 15 must refresh both.
  grid.Set({15, 0, 0}, 0);
  surface.Invalidate({15, 0, 0});
  EXPECT_EQ(HueAt(Draw({.voxels = &surface}, camera), 48, 35), kGreen);
}

TEST(Scene, ModelsAndTintsHideEachOtherByDepth) {
  const Camera camera;
  const Box unit = Box::Around({}, Vec3(0.5));
  // The second model is mirrored in z, from -2..3 to -3..2, which also reverses the winding of its
  // faces. The third has no usable position and must leave the picture alone.
  Scene scene{
      .models = {BoxModel(unit, kRed, math::Matrix4::Translation({4, 0, 1})),
                 BoxModel({{8, -2, -3}, {9, 2, 3}}, kGreen, math::Matrix4::Scaling({1, 1, -1})),
                 BoxModel(unit, kBlue, math::Matrix4::Translation({NAN, 0, 1e300}))}};
  scene.AddTintedBox({{6, -0.5, -9}, {7, 0.5, 9}}, kBlue, 0.5);
  const gui::Image image = Draw(scene, camera);
  const auto hueAt = [&](const Vec3& place) {
    const ScreenPoint point = camera.Project(place, kSize).value();
    return HueAt(image, static_cast<int>(point.x), static_cast<int>(point.y));
  };

  EXPECT_GT(camera.Project({4, 0, 1}, kSize)->x, kSize.width / 2);
  EXPECT_EQ(hueAt({3.5, 0, 1}), kRed);
  EXPECT_EQ(hueAt({8, 0, -2}), kGreen | kBlue);
  // The line of sight to y = 1.5 at x = 8 passes x = 6, where the tint begins, at 1.125. That is
  // above the tint's top of 0.5, so no blue is added.
  EXPECT_EQ(hueAt({8, 1.5, -2}), kGreen);
  EXPECT_EQ(image.At(0, 0), gui::kTransparent);
  EXPECT_NEAR(image.At(2, 35).a, 128, 2);
  EXPECT_FALSE(camera.Project({-1, 0, 0}, kSize));
}

TEST(Scene, PickingGivesTheSideAndKeepsWithinReach) {
  Grid grid;
  grid.Set({-3, 2, 5}, kRed);
  for (const Side side : kSides) {
    const Vec3 outwards = StepTo(side).Corner();
    // Starts 10 from the cell's middle, so the face is 9.5 away: a reach of 10 finds it and 9 does
    // not.
    const Ray ray{Vec3(-2.5, 2.5, 5.5) + outwards * 10.0, -outwards};
    const auto hit = Pick(grid, ray, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->side, side);
    EXPECT_EQ(hit->distance, 9.5);
    EXPECT_FALSE(Pick(grid, ray, 9));
  }
  EXPECT_FALSE(Pick(grid, {{NAN, 0, 0}, {NAN, 1, 0}}, 100));
}

}  // namespace
}  // namespace tovimar::scene
