#pragma once

#include <span>
#include <vector>

#include "Mod/KelvoExporter/Model/Rectangle.h"
#include "Mod/KelvoExporter/Model/Rig.h"

namespace tovimar::kelvo {

struct ModelOptions {
  /// Off, a block is one unit long.
  bool autoScale = true;
  /// Every face keeps its block's texture, so none are merged and there are no reduced levels.
  bool useTextures = false;
  /// Turns the faces of plain blocks the other way round.
  bool counterclockwise = false;
};

/// Blocks as a skinned and animated model, in up to four levels of detail.
class BMaxModel {
 public:
  /// Without faces, bones or animations.
  BMaxModel() = default;

  /// Rows with a movie block among them give the model of the movie's actor, animated, and fail if
  /// there is no actor. Its file is looked for as the host does, and then in `folder`.
  static Result<BMaxModel> LoadFromBlocks(std::span<const common::BlockRow> rows,
                                          const ModelOptions& options = {},
                                          const fs::Path& folder = {});
  /// The same for the content of the file at `path`, whose header may turn scaling off.
  static Result<BMaxModel> Load(const common::BlockFile& file, const fs::Path& path,
                                ModelOptions options = {});

  /// The full model's rectangles, then those of each reduced level.
  const std::vector<std::vector<Rectangle>>& Levels() const { return levels_; }

  /// What the file of one level holds.
  common::KelvoModel ToKelvo(std::size_t level = 0) const;

 private:
  BMaxModel(std::span<const common::BlockRow> rows, const ModelOptions& options);
  static BMaxModel LoadActor(const std::string& assetFile, const fs::Path& folder);

  double CalculateScale(const NodeGrid& grid, double unscaled) const;
  void CalculateLod(NodeGrid grid, double scale);

  ModelOptions options_;
  Skeleton skeleton_;
  Rig rig_;
  std::vector<std::vector<Rectangle>> levels_{1};
};

}  // namespace tovimar::kelvo
