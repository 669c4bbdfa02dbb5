#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "common/models/Mesh.h"
#include "common/models/blocks/BlockFile.h"
#include "common/models/blocks/BlockModel.h"

namespace tovimar::common {

struct BlockScaling {
  /// Off, a block is one unit long whatever else is asked for.
  bool autoScale = true;
  /// The length of a block. Without one the model is fitted to `maxSize`.
  std::optional<double> unit;
  double maxSize = 1;
};

/// The surface of blocks taken as full cubes: the faces that no other block covers, centred on x
/// and z and standing on y = 0. Of two rows at one position the later holds.
class BMaxModel {
 public:
  struct Face {
    /// Counted from the model's least corner.
    Cell block;
    BlockModel::Face side;
    std::optional<int> blockData;
  };

  explicit BMaxModel(std::span<const BlockRow> rows, const BlockScaling& scaling = {});

  const std::vector<Face>& Faces() const { return faces_; }
  /// The number of blocks that show a face.
  std::size_t GetCubeCount() const { return cubeCount_; }
  std::size_t GetTotalTriangleCount() const { return 2 * faces_.size(); }

  std::array<math::Vec3, 4> Corners(const Face& face) const;
  /// Two for each face, in the order of the faces.
  std::vector<Triangle> Triangles() const;

 private:
  std::vector<Face> faces_;
  std::size_t cubeCount_ = 0;
  math::Vec3 center_{};
  double scale_ = 1;
};

}  // namespace tovimar::common
