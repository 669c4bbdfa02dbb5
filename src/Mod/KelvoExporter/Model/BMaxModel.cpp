/*
 * Turns rows of blocks into a model, or, where a movie block is among them, loads the model of the
 * movie's actor and animates it. Construction goes from grid to skeleton, bone weights, scale, rig
 * and rectangles, and later steps need the earlier ones. Reduced levels come from coarsening the
 * same grid again and again. Bones and animations are shared by all levels; only the rectangles
 * differ.
 */
#include "Mod/KelvoExporter/Model/BMaxModel.h"

#include <algorithm>

#include "Mod/KelvoExporter/Model/LevelOfDetail.h"
#include "Mod/KelvoExporter/Model/MeshFill.h"
#include "Mod/KelvoExporter/Model/Skin.h"
#include "engine/core/Log.h"
#include "host/world/Files.h"

namespace tovimar::kelvo {
namespace {

bool IsMovieModel(std::span<const common::BlockRow> rows) {
  return std::ranges::any_of(
      rows, [](const common::BlockRow& row) { return row.blockId == host::block_id::kMovieClip; });
}

Result<fs::Path> FindActorFile(const std::string& name, const fs::Path& folder) {
  if (auto found = host::Files::FindFile(name)) return *std::move(found);
  if (folder.empty()) return Fail("there is no file {}", name);
  return fs::Confine(folder, name);
}

}  // namespace

Result<BMaxModel> BMaxModel::LoadFromBlocks(std::span<const common::BlockRow> rows,
                                            const ModelOptions& options, const fs::Path& folder) {
  if (!IsMovieModel(rows)) return BMaxModel(rows, options);

  const auto performances = ParseMovieBlocks(rows, NodeGrid::FromBlocks(rows, false));
  if (performances.empty()) return Fail("actor model not found");
  // All performances name one asset file, so the first settles which model to load. The caller's
  // options are not passed on: an actor takes autoScale from its own file and the defaults for the
  // rest.
  BMaxModel actor = LoadActor(performances.front().actor.assetFile, folder);
  for (const Performance& performance : performances) {
    actor.rig_.ParseMovieBlockAnimation(performance);
  }
  return actor;
}

Result<BMaxModel> BMaxModel::Load(const common::BlockFile& file, const fs::Path& path,
                                  ModelOptions options) {
  options.autoScale = options.autoScale && file.autoScale;
  return LoadFromBlocks(file.rows, options, fs::Resolve(path).parent_path());
}

BMaxModel BMaxModel::LoadActor(const std::string& assetFile, const fs::Path& folder) {
  const auto path = FindActorFile(assetFile, folder);
  const auto file = path ? common::BlockFile::Load(*path) : path.GetError();
  // A movie has no body of its own. Not following it also ends any ring of actor files.
  if (file && !IsMovieModel(file->rows)) return {file->rows, {.autoScale = file->autoScale}};
  log::Warn("KelvoExporter", "the actor {} has no blocks: {}", assetFile,
            file ? "it is a movie" : file.Message());
  return {};
}

BMaxModel::BMaxModel(std::span<const common::BlockRow> rows, const ModelOptions& options)
    : options_(options) {
  NodeGrid grid = NodeGrid::FromBlocks(rows, options.counterclockwise);
  skeleton_ = Skeleton(rows, grid);
  CalculateBoneWeights(grid, skeleton_);
  // The skeleton must be set by now, since bones double the automatic scale. Rig and rectangles
  // get the same centre and scale, so that they fit together.
  const double scale = CalculateScale(grid, 1);
  rig_ = Rig(skeleton_, grid.GetModelFrame().Center(), scale);
  if (options.useTextures) {
    levels_.front() = ListBlockFaces(grid, scale);
  } else {
    CalculateLod(std::move(grid), scale);
  }
}

common::KelvoModel BMaxModel::ToKelvo(std::size_t level) const {
  // Throws std::out_of_range for a level that was not made.
  return {.mesh = FillVerticesAndIndices(levels_.at(level), skeleton_, options_.useTextures),
          .bones = rig_.Bones(),
          .animations = rig_.Animations(),
          .useTextures = options_.useTextures,
          .hasBoneBlock = rig_.HasBoneBlock()};
}

double BMaxModel::CalculateScale(const NodeGrid& grid, double unscaled) const {
  if (!options_.autoScale) return unscaled;
  return grid.GetModelFrame().CalculateScale(kBlockSize) * (skeleton_.Bones().empty() ? 1 : 2);
}

void BMaxModel::CalculateLod(NodeGrid grid, double scale) {
  levels_.front() = MergeCoplanerBlockFace(grid, scale);
  for (const std::size_t budget : GetLodTable(levels_.front().size())) {
    // Each level starts as a copy of the one before, and grid and scale carry over between
    // budgets. With 3000 rectangles the budgets are 2000 and 500; if the first halving leaves 450,
    // the second reduced level stays a copy of the first.
    std::vector<Rectangle> level = levels_.back();
    while (level.size() > budget) {
      grid = PerformLod(grid, skeleton_);
      // Without automatic scaling this gives 2, 4 and so on, as a node spans twice as many blocks
      // after each halving.
      scale = CalculateScale(grid, 2 * scale);
      level = MergeCoplanerBlockFace(grid, scale);
    }
    levels_.push_back(std::move(level));
  }
}

}  // namespace tovimar::kelvo
