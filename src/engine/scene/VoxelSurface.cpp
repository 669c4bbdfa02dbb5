/*
 * Turns a chunk of voxels into lists of exposed cube faces, one list per side, plus a mesh for
 * shapes that are not cubes. Find builds a chunk's surface on first request: it copies the looks
 * of the chunk and a one-cell border into a flat array, then walks the cells. The result stays in
 * chunks_ until Invalidate or KeepOnly erases it, so a changed voxel keeps its old look until
 * Invalidate is called for its cell.
 */
#include "engine/scene/VoxelSurface.h"

#include <algorithm>
#include <cstdlib>

namespace tovimar::scene {
namespace {

constexpr Cell kOne{1, 1, 1};
constexpr Cell kLastInChunk{kChunkSize - 1, kChunkSize - 1, kChunkSize - 1};

/// The looks of a chunk's cells and of the layer of cells around it.
class Neighbourhood {
 public:
  Neighbourhood(const VoxelSource& source, Cell chunk) {
    // Offsets run from -1 to 1 on each axis, 27 chunks in all. A chunk that is not found leaves
    // default looks of Shape::None, so cube faces towards it count as exposed.
    ForEachCell(Cell{} - kOne, kOne, [&](Cell offset) {
      if (const Chunk* cells = source.FindChunk(chunk + offset)) Copy(source, *cells, offset);
    });
  }

  const VoxelLook& At(Cell cell) const { return looks_[IndexOf(cell)]; }
  bool IsCube(Cell cell) const { return At(cell).shape == Shape::Cube; }

 private:
  static constexpr int kSize = kChunkSize + 2;

  // Adding 1 makes room for the border at -1: (-1, -1, -1) maps to 0 and (0, 0, 0) to (1 * 18 + 1)
  // * 18 + 1 = 343.
  static int IndexOf(Cell cell) { return ((cell.y + 1) * kSize + cell.z + 1) * kSize + cell.x + 1; }

  void Copy(const VoxelSource& source, const Chunk& cells, Cell offset) {
    Cell low;
    Cell high = kLastInChunk;
    for (int axis = 0; axis < 3; ++axis) {
      // A neighbouring chunk gives just its touching layer. IndexInChunk masks the coordinate, so
      // -1 reads that chunk's cell 15 and 16 reads its cell 0.
      if (offset[axis] != 0) low[axis] = high[axis] = offset[axis] < 0 ? -1 : kChunkSize;
    }
    Voxel last = 0;
    VoxelLook look;
    ForEachCell(low, high, [&](Cell cell) {
      const Voxel voxel = cells[IndexInChunk(cell)];
      if (voxel == 0) return;
      // Runs of equal voxels share one virtual call. Starting from 0 cannot match wrongly, as 0
      // has returned above.
      if (voxel != last) look = source.LookOf(last = voxel);
      looks_[IndexOf(cell)] = look;
    });
  }

  std::vector<VoxelLook> looks_ = std::vector<VoxelLook>(kSize * kSize * kSize);
};

/// `front` is the empty cell that the face looks into.
std::uint8_t Openness(const Neighbourhood& cells, Cell front, int axis) {
  int openness = 0;
  for (int corner = 0; corner < 4; ++corner) {
    Cell alongU;
    Cell alongV;
    alongU[(axis + 1) % 3] = (corner & 1) != 0 ? 1 : -1;
    alongV[(axis + 2) % 3] = (corner & 2) != 0 ? 1 : -1;
    const int walls = cells.IsCube(front + alongU) + cells.IsCube(front + alongV);
    // Two walls close the corner whatever the diagonal cell holds. With one wall and a cube on the
    // diagonal, 3 - 1 - 1 leaves 1.
    const int open = walls == 2 ? 0 : 3 - walls - cells.IsCube(front + alongU + alongV);
    openness |= open << (2 * corner);
  }
  return static_cast<std::uint8_t>(openness);
}

Rgb Grain(Rgb colour, Cell cell) {
  // The top eight bits give 0 to 255, hence a factor from 0.94 to 1. It depends on the cell alone,
  // so a rebuilt chunk keeps its pattern.
  const auto noise = static_cast<std::uint32_t>(CellHash{}(cell)*0x9E3779B97F4A7C15U >> 56);
  return Scale(colour, 0.94F + 0.06F * static_cast<float>(noise) / 255);
}

ChunkSurface BuildSurface(const VoxelSource& source, Cell chunk) {
  const Neighbourhood cells(source, chunk);
  std::array<Cell, kSides.size()> steps;
  std::ranges::transform(kSides, steps.begin(), StepTo);

  ChunkSurface surface;
  ForEachCell({}, kLastInChunk, [&](Cell cell) {
    const VoxelLook& look = cells.At(cell);
    if (look.shape == Shape::None) return;
    if (look.shape != Shape::Cube) {
      return surface.details.AddBox(Moved(BoundsOf(look.shape), cell.Corner()), look.colour);
    }
    for (std::size_t side = 0; side < steps.size(); ++side) {
      const Cell front = cell + steps[side];
      if (cells.IsCube(front)) continue;
      // Coordinates of 0 to 15 fit in bytes. The grain takes the cell's place in the whole grid,
      // or every chunk would repeat one pattern.
      surface.faces[side].push_back(
          {{static_cast<std::uint8_t>(cell.x), static_cast<std::uint8_t>(cell.y),
            static_cast<std::uint8_t>(cell.z)},
           Openness(cells, front, AxisOf(kSides[side])),
           look.grainy ? Grain(look.colour, FirstCellOf(chunk) + cell) : look.colour});
    }
  });
  return surface;
}

}  // namespace

bool ChunkSurface::IsEmpty() const {
  return details.triangles.empty() &&
         std::ranges::all_of(faces, [](const auto& side) { return side.empty(); });
}

// A cell inside a chunk clears one entry; cell (0, 0, 0) clears eight, from chunk (-1, -1, -1) to
// (0, 0, 0).
void VoxelSurface::Invalidate(Cell cell) {
  // A cube covers and shades the faces of the cells around it, which may be in other chunks.
  ForEachCell(ChunkOf(cell - kOne), ChunkOf(cell + kOne),
              [this](Cell chunk) { chunks_.erase(chunk); });
}

const ChunkSurface* VoxelSurface::Find(Cell chunk) {
  auto found = chunks_.find(chunk);
  if (found == chunks_.end()) {
    if (!source_.FindChunk(chunk)) return nullptr;
    found = chunks_.emplace(chunk, BuildSurface(source_, chunk)).first;
  }
  // An empty surface is still kept, which saves building it again. Adding other chunks to the map
  // does not move this one.
  return found->second.IsEmpty() ? nullptr : &found->second;
}

void VoxelSurface::KeepOnly(Cell centre, int radius) {
  std::erase_if(chunks_, [&](const auto& entry) {
    const Cell offset = entry.first - centre;
    return std::max({std::abs(offset.x), std::abs(offset.y), std::abs(offset.z)}) > radius;
  });
}

}  // namespace tovimar::scene
