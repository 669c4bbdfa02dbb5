/*
 * Encodes a model as tokens that describe it, followed by a block of raw data with its bulk. The
 * Encoder's constructor does all the work: header, body, raw block. While the body is written,
 * vertices, indices, animation keys, bone names and pivots are appended to raw_, and the tokens in
 * out_ record their counts and the offsets where they begin. The raw block has to come last, when
 * raw_ has its final length. SaveAsBinary puts the template's text before these bytes; Encode
 * returns them alone.
 */
#include "common/models/kelvo/KelvoWriter.h"

#include "common/models/kelvo/TokenStream.h"
#include "engine/core/Log.h"
#include "engine/data/LittleEndian.h"
#include "engine/fs/Files.h"

namespace tovimar::common::KelvoWriter {
namespace {

using little_endian::Append;

constexpr std::string_view kTemplateFile = "Mod/KelvoExporter/template.txt";
constexpr int kTexturedModel = 0;
constexpr int kColouredModel = 4;
constexpr int kAnimatedBones = 5;
// Must equal what WriteXVertices appends for a vertex: 12 bytes of position, 4 of weights, 4 of
// bones, 12 of normal, 8 of texture coordinates and 8 of colours.
constexpr int kVertexSize = 48;
constexpr std::uint32_t kBoneHasOffsets = 0x80000000;
constexpr int kLoopType = 1;
constexpr int kWordSize = 4;
constexpr int kLowHalf = 0xffff;

/// Encodes one model. The body names places in the raw data, which grows beside it.
class Encoder {
 public:
  explicit Encoder(const KelvoModel& model) : model_(model), mesh_(model.mesh) {
    WriteHeader();
    WriteBody();
    WriteXDWordArray();
  }

  const std::string& Bytes() const { return out_.Bytes(); }
  std::int64_t DataLength() const { return std::ssize(raw_); }

 private:
  void WriteHeader() {
    out_.BeginObject(kHeaderName);
    out_.WriteIntegers({'k', 'e', 'l', 'v', 1, 0, 0, 1});
    out_.WriteIntegers({model_.useTextures ? kTexturedModel : kColouredModel,
                        model_.hasBoneBlock ? kAnimatedBones : 0});
    Write3DVector(mesh_.minExtent);
    Write3DVector(mesh_.maxExtent);
    out_.WriteIntegers({0});
    out_.EndObject();
  }

  void WriteBody() {
    out_.BeginObject("KelvoBody");
    WriteList("XTextures", mesh_.textures);
    WriteXVertices();
    WriteXIndices0();
    WriteList("XGeosets", mesh_.geosets);
    WriteList("XRenderPass", mesh_.renderPasses);
    WriteList("XBones", model_.bones);
    WriteList("XAnimations", model_.animations);
    out_.EndObject();
  }

  void WriteXDWordArray() {
    // Rounds down and adds one, so there are always 1 to 4 zero bytes at the end: 10 bytes of data
    // become 3 words with 2 zeros, and 8 bytes become 3 words with 4.
    const std::int64_t words = DataLength() / kWordSize + 1;
    out_.WriteName("XDWORDArray");
    out_.BeginObject("KelvoRawData");
    out_.WriteIntegers({words});
    out_.WriteWords(raw_ + std::string(words * kWordSize - DataLength(), '\0'));
    out_.EndObject();
  }

  void WriteXVertices() {
    out_.BeginObject("XVertices");
    // The offset has to be taken before the loop appends, as it names the first vertex's place.
    out_.WriteIntegers({0, kVertexSize, std::ssize(mesh_.vertices), DataLength()});
    out_.EndObject();
    for (const ModelVertice& vertex : mesh_.vertices) {
      AddFloats({vertex.pos.x, vertex.pos.y, vertex.pos.z});
      raw_.append(vertex.weights.begin(), vertex.weights.end());
      raw_.append(vertex.bones.begin(), vertex.bones.end());
      AddFloats({vertex.normal.x, vertex.normal.y, vertex.normal.z, vertex.texcoords.x,
                 vertex.texcoords.y});
      Append<Argb>(raw_, vertex.color0);
      Append<Argb>(raw_, vertex.color1);
    }
  }

  void WriteXIndices0() {
    out_.BeginObject("XIndices0");
    out_.WriteIntegers({std::ssize(mesh_.indices), DataLength()});
    out_.EndObject();
    for (const std::uint16_t index : mesh_.indices) Append<std::uint16_t>(raw_, index);
  }

  template <typename T>
  void WriteList(std::string_view name, const std::vector<T>& items) {
    // The element type picks the overload of Write, so a new kind of list needs one of its own.
    out_.BeginObject(name);
    out_.WriteIntegers({std::ssize(items)});
    for (const T& item : items) Write(item);
    out_.EndObject();
  }

  void Write(const std::string& texture) {
    out_.WriteIntegers({0, 0});
    out_.WriteString(texture);
  }

  // Readers keep the fields of geosets and passes in 16 bits, so a large start travels in halves.

  void Write(const ModelGeoset& geoset) {
    // The start is written whole and again as low and high half: 70000 gives 4464 and 1.
    out_.WriteIntegers({geoset.id, 0, geoset.vstart, geoset.vcount, geoset.istart, geoset.icount,
                        geoset.vstart & kLowHalf, geoset.vstart >> 16, 0, 0});
    out_.WriteFloats({0, 0, 0});
  }

  void Write(const ModelRenderPass& pass) {
    // A start below 65535 goes in the first field, with both halves zero. From there on the first
    // field stays at 65535 and the halves carry the start: 70000 is written as 65535, 4464 and 1.
    const int largeStart = pass.indexStart >= kLowHalf ? pass.indexStart : 0;
    out_.WriteIntegers({std::min(pass.indexStart, kLowHalf), pass.indexCount, largeStart & kLowHalf,
                        largeStart >> 16, pass.tex});
    out_.WriteFloats({0});
    out_.WriteIntegers(
        {pass.texanim, pass.color, pass.opacity, pass.blendmode, pass.order, pass.geoset, 0});
  }

  void Write(const ModelBone& bone) {
    out_.WriteIntegers(
        {bone.animid, bone.flags | kBoneHasOffsets, bone.parent.value_or(-1), bone.boneid});
    WriteAnimationBlock(bone.translation);
    WriteAnimationBlock(bone.rotation);
    WriteAnimationBlock(bone.scaling);

    // Taken before the name is appended. With 100 bytes of data so far, the name "arm" begins at
    // 100 and, with its closing zero, ends at 104, which is then the pivot's offset below. A bone
    // without a name gets offset 0 and adds no bytes.
    const std::int64_t nameOffset = bone.name.empty() ? 0 : DataLength();
    if (!bone.name.empty()) raw_.append(bone.name).push_back('\0');
    out_.WriteIntegersAsFloatList({nameOffset, 0, DataLength()});
    AddFloats({bone.pivot.x, bone.pivot.y, bone.pivot.z});
  }

  void Write(const ModelAnimation& animation) {
    out_.WriteIntegers({animation.animId, animation.timeStart, animation.timeEnd});
    out_.WriteFloats({animation.moveSpeed});
    out_.WriteIntegers({kLoopType, animation.flags, 0, 0, animation.playSpeed});
    Write3DVector(animation.boxA);
    Write3DVector(animation.boxB);
    out_.WriteFloats({animation.rad});
    out_.WriteIntegers({0, 0});
  }

  template <std::size_t N>
  void WriteAnimationBlock(const AnimationBlock<N>& block) {
    out_.WriteIntegers({block.Keys().empty() ? 0 : 1, -1});
    // Each list's count and offset must be written before its items are appended, since the offset
    // is the current end of the raw data.
    WriteCountAndOffset(block.Ranges());
    for (const auto& range : block.Ranges()) {
      Append<std::int32_t>(raw_, range.first);
      Append<std::int32_t>(raw_, range.last);
    }
    WriteCountAndOffset(block.Times());
    for (const int time : block.Times()) Append<std::int32_t>(raw_, time);
    WriteCountAndOffset(block.Keys());
    for (const auto& key : block.Keys()) AddKey(key);
  }

  void WriteCountAndOffset(const auto& items) {
    out_.WriteIntegers({std::ssize(items), items.empty() ? 0 : DataLength()});
  }
  void Write3DVector(const math::Vec3& vector) { out_.WriteFloats({vector.x, vector.y, vector.z}); }

  // The key's size picks the overload: translations and scalings go out unchanged, while rotations
  // have x, y and z negated, which inverts a quaternion of unit length.
  void AddKey(const std::array<double, 3>& key) { AddFloats({key[0], key[1], key[2]}); }
  /// The file holds the inverse of each rotation.
  void AddKey(const std::array<double, 4>& key) { AddFloats({-key[0], -key[1], -key[2], key[3]}); }
  void AddFloats(std::initializer_list<double> numbers) {
    for (const double number : numbers) Append<float>(raw_, static_cast<float>(number));
  }

  // The model is read only while the constructor runs; afterwards the encoder needs just its own
  // two buffers.
  const KelvoModel& model_;
  const KelvoMesh& mesh_;
  TokenStream out_;
  std::string raw_;
};

}  // namespace

std::string Encode(const KelvoModel& model) { return Encoder(model).Bytes(); }

Result<> SaveAsBinary(const KelvoModel& model, const fs::Path& path) {
  const Encoder encoder(model);
  // A template that cannot be read counts as empty, and the model is still saved.
  auto saved = fs::WriteFile(path, fs::ReadResource(kTemplateFile).ValueOr({}) + encoder.Bytes());
  if (saved) {
    // The size logged is that of the raw data without its padding, not of the whole file.
    log::Info("KelvoWriter", "file written to {} with {} bytes", path.string(),
              encoder.DataLength());
  }
  return saved;
}

}  // namespace tovimar::common::KelvoWriter
