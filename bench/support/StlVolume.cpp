/*
 * Computes the signed volume of a triangle mesh by turning either form of STL into a flat list of
 * corners, three to a triangle, which `Enclosed` sums.
 */
#include "bench/support/StlVolume.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace tovimar::bench {
namespace {

using Corner = glm::dvec3;

double Enclosed(const std::vector<Corner>& corners) {
  double volume = 0;
  for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
    // Each triangle spans a tetrahedron with the origin, and over a closed surface the parts
    // outside cancel by sign. The corners (1,0,0), (0,1,0), (0,0,1) add 1/6, and swapping two of
    // them gives -1/6.
    volume += glm::dot(corners[i], glm::cross(corners[i + 1], corners[i + 2])) / 6;
  }
  return volume;
}

std::vector<Corner> BinaryCorners(std::ifstream& in) {
  constexpr int kHeader = 80;
  in.seekg(kHeader);
  std::uint32_t count = 0;
  in.read(reinterpret_cast<char*>(&count), sizeof count);
  std::vector<Corner> corners;
  for (std::uint32_t i = 0; i < count && in; ++i) {
    std::array<float, 12> facet{};
    in.read(reinterpret_cast<char*>(facet.data()), sizeof facet);
    // A facet is 50 bytes: 12 floats, then two attribute bytes. The first three floats are the
    // normal, so the corners start at index 3.
    in.ignore(2);
    for (std::size_t c = 3; c < facet.size(); c += 3) {
      corners.emplace_back(facet[c], facet[c + 1], facet[c + 2]);
    }
  }
  return corners;
}

}  // namespace

double VolumeOfStl(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string head(5, ' ');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  if (head != "solid") return Enclosed(BinaryCorners(in));
  std::vector<Corner> corners;
  for (std::string word; in >> word;) {
    if (Corner p{}; word == "vertex" && in >> p.x >> p.y >> p.z) corners.push_back(p);
  }
  return Enclosed(corners);
}

}  // namespace tovimar::bench
