/*
 * Parses a binary Kelvo model strictly, throwing at the first thing that is not as expected, and
 * computes the volume of its mesh. Two cursors run over the same bytes: one walks the tokens of
 * header and body, the other the raw block at the end with the vertices, indices, keys and bone
 * data. The raw block is located first, because the body refers into it by offset. Triangles are
 * listed last, when passes, geosets and indices are known.
 */
#include "tests/support/kelvo/KelvoReader.h"

#include <bit>
#include <cstring>
#include <stdexcept>

#include "tests/support/TempFolder.h"

namespace tovimar::test {
namespace {

using Ints = std::vector<int>;
using Floats = KelvoFile::Floats;

void Check(bool holds, std::string_view what) {
  if (!holds) throw std::runtime_error(fmt::format("bad Kelvo file: {}", what));
}

struct Cursor {
  std::string_view bytes;
  std::size_t at = 0;

  std::string_view Take(std::size_t count) {
    // Compares with what is left instead of adding to `at`, so that a huge count from a damaged
    // file cannot wrap around.
    Check(count <= bytes.size() - at, "it ends too early");
    at += count;
    return bytes.substr(at - count, count);
  }
  template <typename T>
  T Next() {
    T number;
    // Copied, not cast, since a number may start at any byte.
    std::memcpy(&number, Take(sizeof number).data(), sizeof number);
    return number;
  }
  template <typename T>
  std::vector<T> Next(int count) {
    std::vector<T> numbers;
    for (int i = 0; i < count; ++i) numbers.push_back(Next<T>());
    return numbers;
  }
};

class Reader {
 public:
  explicit Reader(std::string_view bytes) : in_{bytes} {
    Check(in_.Take(16) == "xof 0303bin 0032", "no template");
    FindRawData();
    Open("KelvoHeader");
    const Ints header = IntList(10);
    Check(Ints(header.begin(), header.begin() + 8) == Ints{'k', 'e', 'l', 'v', 1, 0, 0, 1},
          "magic");
    file.modelType = header[8];
    file.animationFlag = header[9];
    file.box = FloatList(6);
    IntList(1);
    Close();

    Open("KelvoBody");
    Elements("XTextures", 2, 0, [&](const Ints&) { ReadTexture(); });
    ReadVertices();
    Open("XIndices0");
    const Ints indexArray = IntList(2);
    indices_ = RawAt(indexArray[1]).Next<std::uint16_t>(indexArray[0]);
    Close();
    Elements("XGeosets", 10, 0, [&](const Ints& lead) { ReadGeoset(lead); });
    Elements("XRenderPass", 5, 7, [&](const Ints& lead) { ReadPass(lead); });
    Elements("XBones", 28, 0, [&](const Ints& lead) { ReadBone(lead); });
    Elements("XAnimations", 3, 2, [&](const Ints& lead) { ReadAnimation(lead); });
    Close();

    Check(in_.at == bodyEnd_, "something follows the body");
    // At least one zero byte must remain: data that ends at byte 10 is padded by 2, data that ends
    // at 12 by a full 4.
    const std::string_view padding = raw_.bytes.substr(raw_.at);
    Check(
        !padding.empty() && padding.size() <= 4 && padding.find_first_not_of('\0') == padding.npos,
        "padding");
    ListTriangles();
  }

  KelvoFile file;

 private:
  void Token(int code) {
    Check(in_.Next<std::uint16_t>() == code, fmt::format("no token {}", code));
  }
  std::string Text(int code) {
    Token(code);
    return std::string(in_.Take(in_.Next<std::uint32_t>()));
  }
  void Open(std::string_view name) {
    Check(Text(0x01) == name, name);
    Token(0x0a);
  }
  void Close() { Token(0x0b); }
  template <typename T>
  std::vector<T> NumberList(int code, int count) {
    // The code is separate from T because bones keep integers in a list marked as floats.
    Token(code);
    Check(in_.Next<int>() == count, fmt::format("a list is not of {} at {}", count, in_.at));
    return in_.Next<T>(count);
  }
  Ints IntList(int count) { return NumberList<int>(0x06, count); }
  Floats FloatList(int count) { return NumberList<float>(0x07, count); }

  void FindRawData() {
    const std::size_t start = in_.at;
    // Steps back over the name's token (2 bytes) and length (4 bytes). The body must end exactly
    // here.
    bodyEnd_ = in_.at = in_.bytes.find("XDWORDArray") - 6;
    Text(0x01);
    Open("KelvoRawData");
    Token(0x06);
    const int length = in_.Next<int>();
    // The list's first integer counts those after it: a list of 5 starts with 4 and holds 16 raw
    // bytes.
    Check(in_.Next<int>() == length - 1, "raw length");
    raw_ = {in_.Take(4 * static_cast<std::size_t>(length - 1))};
    Close();
    Check(in_.at == in_.bytes.size(), "something follows the raw data");
    in_.at = start;
  }

  Cursor& RawAt(int offset, int count = 1) {
    // Each block must start where the last one read ended, so a changed reading order fails here.
    // An empty block has offset 0 and moves nothing.
    Check(offset == (count == 0 ? 0 : static_cast<int>(raw_.at)), "an offset is off");
    return raw_;
  }

  /// An element's `trailing` integers share a list with the next one's `leading` integers.
  void Elements(std::string_view name, int leading, int trailing, auto readMiddle) {
    Open(name);
    // Peeks at the count behind the list's token and length, since it decides how long that list
    // must be. Two render passes give lists of 6, 12 and 7 integers.
    const int count = Cursor{in_.bytes, in_.at + 6}.Next<int>();
    Ints shared = IntList(count == 0 ? 1 : 1 + leading);
    for (int i = 0; i < count; ++i) {
      readMiddle(Ints(shared.end() - leading, shared.end()));
      const int length = trailing + (i + 1 < count ? leading : 0);
      if (length > 0) shared = IntList(length);
      // The geoset is among the trailing integers, which are read only after readMiddle has added
      // the pass.
      if (name == "XRenderPass") file.passes.back().geoset = shared[5];
    }
    Close();
  }

  void ReadTexture() {
    file.textures.push_back(Text(0x02));
    Token(0x14);
  }

  void ReadVertices() {
    Open("XVertices");
    const Ints array = IntList(4);
    // 48 bytes are what the loop takes per vertex: 12 for the position, 4 each for weight and
    // bone, 12 for the normal, 8 for uv and 8 for two colour words, of which the first is kept.
    Check(array[0] == 0 && array[1] == 48, "vertex format");
    RawAt(array[3]);
    for (int i = 0; i < array[2]; ++i) {
      KelvoFile::Vertex& vertex = file.vertices.emplace_back();
      vertex.pos = raw_.Next<float>(3);
      vertex.weight = raw_.Next<int>();
      vertex.bone = raw_.Next<int>();
      vertex.normal = raw_.Next<float>(3);
      vertex.uv = raw_.Next<float>(2);
      vertex.color = raw_.Next<std::uint32_t>(2).front();
    }
    Close();
  }

  void ReadGeoset(const Ints& lead) {
    // The first vertex is given twice, whole and in 16-bit halves: 70000 is also 4464 and 1.
    Check(lead[0] == std::ssize(file.geosetStarts) && lead[2] == lead[6] + (lead[7] << 16),
          "geoset");
    file.geosetStarts.push_back(lead[2]);
    FloatList(3);
  }

  void ReadPass(const Ints& lead) {
    // A start that does not fit is marked by 0xffff and given in halves: 70000 as 4464 and 1.
    file.passes.push_back(
        {lead[0] == 0xffff ? lead[2] + (lead[3] << 16) : lead[0], lead[1], lead[4]});
    Check(lead[0] <= 0xffff && lead[4] < std::ssize(file.textures), "render pass");
    FloatList(1);
  }

  KelvoFile::Channel ReadChannel(std::span<const int> header, int components) {
    Check(header[0] == (header[6] > 0) && header[1] == -1 && header[4] == header[6], "key block");
    KelvoFile::Channel channel;
    // Ranges, times and keys lie in the raw block in this order. A range takes two integers, and
    // there is one time per key.
    const Ints ends = RawAt(header[3], header[2]).Next<int>(2 * header[2]);
    for (std::size_t i = 0; i < ends.size(); i += 2)
      channel.ranges.emplace_back(ends[i], ends[i + 1]);
    channel.times = RawAt(header[5], header[4]).Next<int>(header[4]);
    RawAt(header[7], header[6]);
    for (int i = 0; i < header[6]; ++i) channel.keys.push_back(raw_.Next<float>(components));
    return channel;
  }

  void ReadBone(std::span<const int> lead) {
    Check(lead[1] < 0, "bone flags");
    // Braced initialisers run in the order written, which RawAt relies on for the three channels.
    KelvoFile::Bone bone{.parent = lead[2],
                         .translation = ReadChannel(lead.subspan(4), 3),
                         .rotation = ReadChannel(lead.subspan(12), 4),
                         .scaling = ReadChannel(lead.subspan(20), 3)};
    const Ints offsets = NumberList<int>(0x07, 3);
    // Offset 0 means no name. Otherwise the name runs to a zero byte, and the pivot follows
    // without alignment.
    if (offsets[0] != 0) {
      RawAt(offsets[0]);
      while (const char letter = raw_.Next<char>()) bone.name += letter;
    }
    bone.pivot = RawAt(offsets[2]).Next<float>(3);
    file.bones.push_back(std::move(bone));
  }

  void ReadAnimation(const Ints& lead) {
    file.animations.push_back({lead[0], lead[1], lead[2], FloatList(1).front()});
    Check(IntList(5) == Ints{1, 0, 0, 0, 13333}, "animation");
    FloatList(7);
  }

  void ListTriangles() {
    for (const KelvoFile::Pass& pass : file.passes) {
      Check(pass.indexStart == 3 * std::ssize(file.triangles), "a gap between passes");
      const auto vertex = [&](int i) {
        // Indices count from their geoset's first vertex, so 16 bits can reach beyond 65535: index
        // 5 in a geoset that starts at 70000 is vertex 70005.
        const int number = file.geosetStarts.at(pass.geoset) + indices_.at(pass.indexStart + i);
        Check(number < std::ssize(file.vertices), "an index names no vertex");
        return number;
      };
      for (int i = 0; i < pass.indexCount; i += 3) {
        file.triangles.push_back({vertex(i), vertex(i + 1), vertex(i + 2)});
      }
    }
    Check(3 * file.triangles.size() == indices_.size(), "indices that no pass draws");
  }

  Cursor in_;
  Cursor raw_;
  std::size_t bodyEnd_ = 0;
  std::vector<std::uint16_t> indices_;
};

}  // namespace

// Sums the signed volumes of the tetrahedra between the origin and each triangle, a · (b × c) / 6.
// This is the volume only for a closed mesh with consistent winding; turning all triangles round
// flips the sign.
double KelvoFile::Volume() const {
  double sum = 0;
  for (const auto& [i, j, k] : triangles) {
    const Floats &a = vertices[i].pos, &b = vertices[j].pos, &c = vertices[k].pos;
    for (int n = 0; n < 3; ++n) {
      sum += a[n] * (b[(n + 1) % 3] * c[(n + 2) % 3] - b[(n + 2) % 3] * c[(n + 1) % 3]);
    }
  }
  return sum / 6;
}

// Reader only views the bytes, so it must not outlive this statement.
KelvoFile ReadKelvo(const std::filesystem::path& path) { return Reader(ReadFile(path)).file; }

}  // namespace tovimar::test
