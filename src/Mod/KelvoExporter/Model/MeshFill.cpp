/*
 * Turns rectangles into the vertices and polygons of a mesh. Each vertex is bound to a single
 * bone, looked up in a table that BindableBones prepares so that the number fits a byte. With
 * textures the rectangles are first grouped by block type; without them they all go under the
 * plain texture in their given order.
 */
#include "Mod/KelvoExporter/Model/MeshFill.h"

#include <algorithm>
#include <limits>

#include "common/models/kelvo/MeshBuilder.h"
#include "engine/core/Log.h"
#include "engine/runtime/State.h"

namespace tovimar::kelvo {
namespace {

constexpr int kHighestBone = std::numeric_limits<std::uint8_t>::max();

/// For each bone, the one that its vertices name: they have only a byte for it.
std::vector<std::uint8_t> BindableBones(const Skeleton& skeleton) {
  const auto& bones = skeleton.Bones();
  if (bones.size() > kHighestBone + 1) {
    log::Warn("KelvoExporter", "of {} bones, those above {} leave their blocks to an ancestor",
              bones.size(), kHighestBone);
  }
  // There is an entry even without bones, so that index 0 can still be looked up.
  std::vector<std::uint8_t> bindable(std::max<std::size_t>(bones.size(), 1));
  for (int bone = 0; bone < std::ssize(bones); ++bone) {
    std::optional<int> at = bone;
    while (at > kHighestBone) at = bones[*at].parent;
    bindable[bone] = static_cast<std::uint8_t>(at.value_or(0));
  }
  return bindable;
}

/// The groups are in the order of their first rectangles.
std::vector<std::vector<const Rectangle*>> GroupByBlock(std::span<const Rectangle> rectangles) {
  std::vector<std::vector<const Rectangle*>> groups;
  std::map<int, std::size_t> groupOf;
  for (const Rectangle& rectangle : rectangles) {
    // The size before the insertion is the index of the group about to be added. Types 5, 9, 5
    // give two groups, the first with two rectangles. The groups hold pointers into the caller's
    // rectangles, which must outlive them.
    const auto [entry, isNew] = groupOf.emplace(rectangle.templateId, groups.size());
    if (isNew) groups.emplace_back();
    groups[entry->second].push_back(&rectangle);
  }
  return groups;
}

std::string TextureOf(int blockId) {
  const host::BlockType* type = Use<host::BlockTypes>().Get(blockId);
  // An unknown type and one without a texture both fall back to the plain picture.
  return type && !type->texture.empty() ? type->texture : kPlainTexture;
}

}  // namespace

common::KelvoMesh FillVerticesAndIndices(std::span<const Rectangle> rectangles,
                                         const Skeleton& skeleton, bool useTextures) {
  const std::vector<std::uint8_t> bindable = BindableBones(skeleton);
  const int root = skeleton.FindRootBoneIndex();
  common::MeshBuilder builder(useTextures);
  const auto add = [&](const Rectangle& rectangle) {
    std::array<common::ModelVertice, 4> vertices;
    std::ranges::transform(rectangle.corners, vertices.begin(), [&](const auto& corner) {
      return common::ModelVertice{.pos = corner.position,
                                  .bones = {bindable[rectangle.boneIndex.value_or(root)]},
                                  .normal = rectangle.normal,
                                  .texcoords = useTextures ? corner.uv : math::Vec2{},
                                  .color0 = corner.color};
    });
    builder.AddPolygon(vertices);
  };

  if (useTextures) {
    for (const auto& group : GroupByBlock(rectangles)) {
      // The texture comes before the polygons that use it.
      builder.AddTexture(TextureOf(group.front()->templateId));
      for (const Rectangle* rectangle : group) add(*rectangle);
    }
  } else {
    builder.AddTexture(kPlainTexture);
    std::ranges::for_each(rectangles, add);
  }
  return std::move(builder).Finish();
}

}  // namespace tovimar::kelvo
