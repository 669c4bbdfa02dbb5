/*
 * Writes triangles as STL, in text or binary. Each way in first runs the triangles through a
 * Welder that rounds corners just as the chosen format will store them, so that corners equal in
 * the file are already one when seams are closed. ToFacet then adds the normal and turns the axes,
 * and the facet is appended as lines or floats. Strings are built whole, while SaveAsStlText
 * passes its text to the file in pieces.
 */
#include "common/models/Stl.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <string_view>

#include "common/models/Welding.h"
#include "engine/data/LittleEndian.h"
#include "engine/fs/Files.h"

namespace tovimar::common {
namespace {

using math::Vec3;

constexpr std::string_view kSolidName = "Dunmere";
constexpr int kDecimals = 6;
// Room for a sign, 309 digits, the point and six decimals, 317 characters in all, with a few to
// spare.
constexpr std::size_t kLongestNumber = std::numeric_limits<double>::max_exponent10 + 16;
constexpr std::size_t kPieceSize = 128 << 10;
constexpr std::size_t kBinaryHeaderSize = 80;
// Twelve floats of four bytes, for the normal and three corners, and two bytes after them.
constexpr std::size_t kBinaryFacetSize = 50;

struct Facet {
  Vec3 normal;
  Triangle corners;
};

Facet ToFacet(const Triangle& triangle, UpAxis up) {
  const auto& [a, b, c] = triangle;
  // Adding zero turns -0 into 0.
  const Vec3 normal = math::Unit(glm::cross(c - a, c - b)) + 0.0;
  if (up == UpAxis::Y) return {normal, triangle};
  const auto raiseZ = [](const Vec3& v) { return Vec3{v.x, v.z, v.y}; };
  return {raiseZ(normal), {raiseZ(a), raiseZ(c), raiseZ(b)}};
}

// Finite corners can still give a normal that is not, when the cross product of very long sides
// overflows.
bool IsFinite(const Facet& facet) {
  return math::IsFinite(facet.normal) && std::ranges::all_of(facet.corners, math::IsFinite<3>);
}

// The digits of 00 to 99 side by side: 42 stands at places 84 and 85.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

/// Writes what "%f" would. Nearly all of a text file is numbers, so the usual ones take a short
/// cut.
char* WriteNumber(char* out, double number) {
  constexpr std::uint64_t kUnit = 1'000'000;
  // Adding a half makes the cut to an integer round to nearest. For -1.25 this is 1250000.5, so
  // whole is 1250000 and rest 0.5; the sign, 1, the point and the pairs 25, 00, 00 give -1.250000.
  const double scaled = std::abs(number) * kUnit + 0.5;
  const auto whole = scaled < 1e12 ? static_cast<std::uint64_t>(scaled) : 0;
  const double rest = scaled - static_cast<double>(whole);
  // Too large, or so near to a half that the error of scaling could round it the wrong way.
  if (!(rest > 0.001 && rest < 0.999)) {
    // Infinities and NaN come here too: whole stays 0 for them, and the range test is negated so
    // that a NaN rest, which fails each comparison, is also caught.
    return std::to_chars(out, out + kLongestNumber, number, std::chars_format::fixed, kDecimals)
        .ptr;
  }

  if (std::signbit(number)) *out++ = '-';
  out = std::to_chars(out, out + kLongestNumber, whole / kUnit).ptr;
  *out = '.';
  // The decimals two at a time, from the last.
  std::uint64_t decimals = whole % kUnit;
  for (int pair = kDecimals / 2; pair > 0; --pair, decimals /= 100) {
    std::copy_n(&kDigitPairs[2 * (decimals % 100)], 2, out + 2 * pair - 1);
  }
  return out + 1 + kDecimals;
}

void AppendLine(std::string& text, std::string_view keyword, const Vec3& vector) {
  char line[4 * kLongestNumber];
  char* end = line;
  for (const double number : {vector.x, vector.y, vector.z}) {
    *end++ = ' ';
    end = WriteNumber(end, number);
  }
  *end++ = '\n';
  text.append(keyword).append(line, static_cast<std::size_t>(end - line));
}

void AppendFacetLines(std::string& text, const Facet& facet) {
  AppendLine(text, " facet normal", facet.normal);
  text.append("  outer loop\n");
  for (const Vec3& corner : facet.corners) AppendLine(text, "  vertex", corner);
  text.append("  endloop\n endfacet\n");
}

std::string NamedLine(std::string_view keyword) {
  return fmt::format("{} {}\n", keyword, kSolidName);
}

void AppendFloats(std::string& bytes, const Vec3& vector) {
  for (const double number : {vector.x, vector.y, vector.z}) {
    little_endian::Append<float>(bytes, static_cast<float>(number));
  }
}

std::vector<Triangle> Closed(std::span<const Triangle> triangles, Welder::Rounding rounding) {
  Welder welder(rounding);
  for (const Triangle& triangle : triangles) welder.Add(triangle);
  return std::move(welder).Close();
}

}  // namespace

std::string ToStlText(std::span<const Triangle> given, UpAxis up) {
  const std::vector<Triangle> triangles = Closed(given, RoundToDecimals);
  std::string text = NamedLine("solid");
  for (const Triangle& triangle : triangles) AppendFacetLines(text, ToFacet(triangle, up));
  text += NamedLine("endsolid");
  return text;
}

Result<std::size_t> SaveAsStlText(const std::filesystem::path& path, std::span<const Mesh> meshes) {
  Welder welder(RoundToDecimals);
  ForEachPlacedTriangle(meshes, [&](const Triangle& triangle) { welder.Add(triangle); });
  const std::vector<Triangle> closed = std::move(welder).Close();
  // Returns before the file is created, so one already at the path stays as it was.
  if (closed.empty()) return 0;
  auto file = fs::AtomicFile::Create(path, {.durable = false});
  if (!file) return file.GetError();

  Result<> written;
  std::string text = NamedLine("solid");
  const auto flush = [&] {
    // Keeps the first failure: later pieces are dropped and Commit is not reached, but the text is
    // still cleared so that it cannot grow.
    if (written) written = file->Write(text);
    text.clear();
  };
  for (const Triangle& triangle : closed) {
    const Facet facet = ToFacet(triangle, UpAxis::Z);
    if (written && !IsFinite(facet)) written = Fail("the model is too large for its numbers");
    AppendFacetLines(text, facet);
    if (text.size() >= kPieceSize) flush();
  }
  text += NamedLine("endsolid");
  flush();
  if (written) written = file->Commit();
  if (!written) return written.GetError();
  return closed.size();
}

std::string ToStlBinary(std::span<const Triangle> given, UpAxis up) {
  const std::vector<Triangle> triangles = Closed(given, RoundToFloat);
  // Readers may take a file that begins with "solid" for text, so the binary header holds the bare
  // name.
  std::string bytes(kSolidName);
  // Pads the header with zero bytes. With the four-byte count, two facets make 80 + 4 + 2 * 50 =
  // 184 bytes.
  bytes.resize(kBinaryHeaderSize);
  little_endian::Append<std::uint32_t>(bytes, static_cast<std::uint32_t>(triangles.size()));
  bytes.reserve(bytes.size() + triangles.size() * kBinaryFacetSize);
  for (const Triangle& triangle : triangles) {
    const Facet facet = ToFacet(triangle, up);
    AppendFloats(bytes, facet.normal);
    for (const Vec3& corner : facet.corners) AppendFloats(bytes, corner);
    bytes.append(2, '\0');
  }
  return bytes;
}

}  // namespace tovimar::common
