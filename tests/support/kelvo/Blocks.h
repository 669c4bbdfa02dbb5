#pragma once

#include <string>
#include <vector>

#include "common/models/blocks/BlockFile.h"

// Block rows for the tests of the exporters.

namespace tovimar::test {

using Rows = std::vector<common::BlockRow>;

/// Colour blocks from the origin up to, but without, `size`.
inline Rows Solid(common::Cell size, int color = 0xf00) {
  Rows rows;
  scene::ForEachCell({}, size - common::Cell{1, 1, 1}, [&](common::Cell pos) {
    rows.push_back({pos, 10, color});
  });
  return rows;
}

/// A cube in which no block has a neighbour of its own colour, so that no faces merge.
inline Rows Chequered(int side) {
  Rows rows = Solid({side, side, side});
  for (common::BlockRow& row : rows) {
    if ((row.pos.x + row.pos.y + row.pos.z) % 2 == 1) row.blockData = 0x00f;
  }
  return rows;
}

inline std::string BlockFileOf(std::string_view rows, std::string_view attributes = {}) {
  return fmt::format("<kx:blocktemplate {}><kx:blocks>{}</kx:blocks></kx:blocktemplate>",
                     attributes, rows);
}

}  // namespace tovimar::test
