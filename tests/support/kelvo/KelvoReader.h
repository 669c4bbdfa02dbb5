#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tovimar::test {

/// A Kelvo file as a reader sees it that shares nothing with the writer.
struct KelvoFile {
  using Floats = std::vector<float>;

  struct Vertex {
    Floats pos, normal, uv;
    int weight = 0, bone = 0;
    std::uint32_t color = 0;
  };
  struct Channel {
    std::vector<std::pair<int, int>> ranges;
    std::vector<int> times;
    std::vector<Floats> keys;
  };
  struct Bone {
    std::string name;
    int parent = 0;
    Floats pivot;
    Channel translation, rotation, scaling;
  };
  struct Pass {
    int indexStart = 0, indexCount = 0, texture = 0, geoset = 0;
  };
  struct Animation {
    int id = 0, start = 0, end = 0;
    float speed = 0;

    bool operator==(const Animation&) const = default;
  };

  int modelType = 0, animationFlag = 0;
  /// The low corner, then the high one.
  Floats box;
  std::vector<std::string> textures;
  std::vector<Vertex> vertices;
  std::vector<int> geosetStarts;
  std::vector<Pass> passes;
  /// Vertex numbers in the whole list, found through the passes and their geosets.
  std::vector<std::array<int, 3>> triangles;
  std::vector<Bone> bones;
  std::vector<Animation> animations;

  /// Negative for a model that is inside out.
  double Volume() const;
};

/// Throws unless every list has its proper length, every index names a vertex, and the offsets
/// cover the raw data without a gap.
KelvoFile ReadKelvo(const std::filesystem::path& path);

}  // namespace tovimar::test
