#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/core/Value.h"
#include "engine/fs/Paths.h"
#include "engine/scene/Space.h"

// The block-model file (.bmax); see docs/export.md.

namespace tovimar::common {

using scene::Cell;

/// The block whose data is a 12-bit colour, 0xRGB.
inline constexpr int kColorBlockId = 10;

struct BlockRow {
  Cell pos;
  std::optional<int> blockId;
  std::optional<int> blockData;
  /// The saved form of the block's entity, or nil.
  Value blockContent;

  bool operator==(const BlockRow&) const = default;
};

struct BlockFile {
  std::vector<BlockRow> rows;
  /// Whether a reader should scale the model to its maximum size.
  bool autoScale = true;

  static Result<BlockFile> Parse(std::string_view text);
  static Result<BlockFile> Load(const fs::Path& path);
};

/// A list of rows in table notation. Fails for rows that a CellIndex could not hold.
Result<std::vector<BlockRow>> ParseRows(std::string_view notation);
std::string WriteRows(std::span<const BlockRow> rows);

/// A file with one row a line and no entities. A block without id or colour becomes a blue one.
std::string ToPlainBlockFile(std::span<const BlockRow> rows);
/// A file with the rows as they are, entities included.
std::string ToCompactBlockFile(std::span<const BlockRow> rows);

}  // namespace tovimar::common
