/*
 * Walks the scene's node trees and turns the drawable shapes into STL, glTF, STEP, IGES or Kelvo
 * output. Drawn() gathers the shapes with their world matrices and colours, and the exporters
 * start from it, directly or through PlacedShapes(), before the current kernel meshes or writes
 * them. Meshing tolerances are read from shared state at the moment of export, so they must be set
 * beforehand. ToKelvo() also numbers the joints in walk order, and that number ties together
 * bones, vertices and animation channels.
 */
#include "Mod/ZazOvu2/kernel/Scene.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <fmt/format.h>
#include <unistd.h>

#include "Mod/ZazOvu2/kernel/Connection.h"
#include "common/models/Stl.h"
#include "common/models/kelvo/KelvoWriter.h"
#include "common/models/kelvo/MeshBuilder.h"
#include "engine/data/Encoding.h"
#include "engine/fs/Files.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/State.h"

namespace tovimar::zazovu2 {
namespace {

constexpr int kChannelWidthRotate = 4;
constexpr int kChannelWidth = 3;
// Six doublings make the linear tolerance at most 64 times the starting one.
constexpr int kCoarserSteps = 6;
/// A coloured model still names a texture for its render pass, the one of plain blocks.
constexpr char kPlainTexture[] = "Texture/blocks/snow.png";

// Returns a copy, so FittedMesh can coarsen its own without changing the setting for later
// exports.
zemoce::Deflection CurrentDeflection() { return Use<MeshingSettings>().deflection; }

math::Vec3 ToVec(const zemoce::Point3& p) { return {p.x, p.y, p.z}; }

// The fourth component is the opacity and goes into the top byte. Clamping comes first, since a
// value outside 0 to 1 would spill into the neighbouring bytes. For example, {1, 0.5, 0, 1} gives
// 0xFFFF8000, as 127.5 rounds to 128.
common::Argb ToArgb(const Rgba& color) {
  const auto part = [](double value) {
    return static_cast<common::Argb>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
  };
  return part(color[3]) << 24 | part(color[0]) << 16 | part(color[1]) << 8 | part(color[2]);
}

/// A scratch file for the kernel's writers, which take paths.
class ScratchPath {
 public:
  // The state's chance may be seeded alike in every process, as in tests, so the process's id
  // keeps the names of processes that run side by side apart.
  explicit ScratchPath(std::string_view suffix)
      : path_(std::filesystem::temp_directory_path() /
              fmt::format("tovimar-scene-{}-{}{}", ::getpid(), Use<Random>().Uuid(), suffix)) {}
  // Two copies would both delete the same file.
  ScratchPath(const ScratchPath&) = delete;
  ScratchPath& operator=(const ScratchPath&) = delete;
  ~ScratchPath() {
    // The form with an error code does not throw for a failed removal, which in a destructor would
    // end the program.
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::vector<common::Triangle> Triangles(const std::vector<zemoce::Placed>& shapes,
                                        zemoce::Deflection deflection) {
  std::vector<common::Triangle> triangles;
  for (const zemoce::Placed& placed : shapes) {
    const auto mesh = CurrentKernel().Triangulate(*placed.shape, placed.world, deflection);
    // Written as i + 2 < size so that an empty list does not underflow and an incomplete last
    // triple is dropped: 7 indices give two triangles.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
      triangles.push_back({ToVec(mesh.positions[mesh.indices[i]]),
                           ToVec(mesh.positions[mesh.indices[i + 1]]),
                           ToVec(mesh.positions[mesh.indices[i + 2]])});
    }
  }
  return triangles;
}

/// The joints below the roots, each a bone numbered in walk order.
class Skeleton {
 public:
  explicit Skeleton(const std::vector<std::shared_ptr<Node>>& roots) {
    for (const auto& root : roots) {
      VisitTree(root, [&](const std::shared_ptr<Node>& node) {
        if (dynamic_cast<const Joint*>(node.get())) joints_.push_back(node);
      });
    }
  }

  // Compares addresses. A node that is no joint of this scene, or null, has no bone.
  std::optional<int> BoneOf(const Node* node) const {
    for (std::size_t i = 0; i < joints_.size(); ++i) {
      if (joints_[i].get() == node) return static_cast<int>(i);
    }
    return std::nullopt;
  }

  /// A bone for each joint, its parent the nearest joint above it.
  std::vector<common::ModelBone> Bones() const {
    std::vector<common::ModelBone> bones;
    for (std::size_t i = 0; i < joints_.size(); ++i) {
      common::ModelBone bone{.name = joints_[i]->GetId(), .boneid = static_cast<int>(i)};
      // Climbs past nodes that are no joints: with joint A, a plain node below it and joint B
      // below that, B's parent is A. The assignment in the condition leaves the parent empty when
      // no joint is found above.
      for (auto up = joints_[i]->GetParent(); up; up = up->GetParent()) {
        if ((bone.parent = BoneOf(up.get()))) break;
      }
      // The last row of the matrix holds the translation, so the pivot is the joint's origin in
      // the world, not relative to its parent.
      bone.pivot = joints_[i]->GetWorldMatrix().Row(3);
      bones.push_back(std::move(bone));
    }
    return bones;
  }

 private:
  std::vector<std::shared_ptr<Node>> joints_;
};

/// The keys of a channel on the bone it moves; answers the time of its last key.
double AddKeys(common::ModelBone& bone, const Channel& channel) {
  const auto id = static_cast<TransformId>(channel.propertyId);
  // Ids other than Rotate, Translate and Scale are read as three wide and add no keys, but their
  // times still count toward the returned end.
  const std::size_t width = id == TransformId::Rotate ? kChannelWidthRotate : kChannelWidth;
  double end = 0;
  for (std::size_t key = 0; key < channel.times.size(); ++key) {
    // Stops at the first key without a full set of values, which would be read past the end. A
    // rotation with 3 times and 10 values keeps two keys, as the third needs 12.
    if ((key + 1) * width > channel.values.size()) break;
    const double* v = &channel.values[key * width];
    // Key times are whole milliseconds with the fraction cut off, so 33.7 becomes 33.
    const int time = static_cast<int>(channel.times[key]);
    end = std::max(end, channel.times[key]);
    if (id == TransformId::Rotate) {
      bone.rotation.AddKey(time, {v[0], v[1], v[2], v[3]});
    } else if (id == TransformId::Translate) {
      bone.translation.AddKey(time, {v[0], v[1], v[2]});
    } else if (id == TransformId::Scale) {
      bone.scaling.AddKey(time, {v[0], v[1], v[2]});
    }
  }
  return end;
}

/// Each animation of the kernel, its channels as keys of the bones they move.
void AddAnimations(common::KelvoModel& model, const Skeleton& skeleton,
                   const std::vector<std::pair<std::shared_ptr<Joint>, std::string>>& jointsMap) {
  // The node that a channel moves is a joint, or a node bound to one.
  const auto boneMovedBy = [&](const std::shared_ptr<Node>& node) -> std::optional<int> {
    if (const auto bone = skeleton.BoneOf(node.get())) return bone;
    for (const auto& [joint, bound] : jointsMap) {
      // Unbound joints carry an empty text, which must not match a node whose id is empty too. If
      // several joints are bound to one node, the one made first wins.
      if (!bound.empty() && bound == node->GetId()) return skeleton.BoneOf(joint.get());
    }
    return std::nullopt;
  };
  const auto& animations = Use<AnimationManager>().Animations();
  for (std::size_t number = 0; number < animations.size(); ++number) {
    double end = 0;
    for (const Channel& channel : animations[number]->Channels()) {
      if (const auto bone = boneMovedBy(channel.node)) {
        // The index is valid because ToKelvo filled model.bones from this same skeleton. Without
        // joints no channel finds a bone, so nothing is indexed.
        end = std::max(end, AddKeys(model.bones[*bone], channel));
      }
    }
    // Runs after the keys of this animation and before those of the next, also for bones that it
    // does not move, so each block gets a call for each animation number.
    for (auto& bone : model.bones) {
      bone.ForEachBlock([&](auto& block) {
        block.UpdateRange();
        block.AddRange(number);
      });
    }
    model.animations.push_back(
        {.animId = static_cast<int>(number), .timeEnd = static_cast<int>(end)});
  }
}

/// The drawn shapes as one mesh, coarser until the triangles fit the limit.
common::KelvoMesh FittedMesh(
    const std::vector<std::pair<zemoce::Placed, std::shared_ptr<Node>>>& drawn,
    const Skeleton& skeleton, int maxTriangles) {
  // Triangle counts are known only after meshing, so each step builds the whole mesh anew with a
  // coarser tolerance.
  zemoce::Deflection deflection = CurrentDeflection();
  for (int step = 0;; ++step) {
    common::MeshBuilder mesh(false);
    mesh.AddTexture(kPlainTexture);
    std::size_t triangles = 0;
    for (const auto& [shape, node] : drawn) {
      std::uint8_t bone = 0;
      // Only the skin's first joint is used, so a shape follows one bone rigidly. Without a skin,
      // or with a joint outside the scene, it goes to bone 0. The drawable itself is present, as
      // Drawn() leaves out nodes without one.
      if (const auto& skin = node->GetDrawable()->GetSkin()) {
        bone = static_cast<std::uint8_t>(skeleton.BoneOf(skin->GetJoint(0).get()).value_or(0));
      }
      const auto tri = CurrentKernel().Triangulate(*shape.shape, shape.world, deflection);
      for (std::size_t i = 0; i + 2 < tri.indices.size(); i += 3) {
        std::array<common::ModelVertice, 3> corners;
        for (std::size_t c = 0; c < 3; ++c) {
          const auto index = tri.indices[i + c];
          corners[c].pos = ToVec(tri.positions[index]);
          corners[c].normal = ToVec(tri.normals[index]);
          corners[c].color0 = ToArgb(shape.color);
          corners[c].bones = {bone, 0, 0, 0};
        }
        mesh.AddPolygon(corners);
        ++triangles;
      }
    }
    // A limit of zero or less means no limit, and is tested before the cast to an unsigned type.
    // The last step is accepted even when it is still over the limit.
    if (maxTriangles <= 0 || triangles <= static_cast<std::size_t>(maxTriangles) ||
        step == kCoarserSteps) {
      return std::move(mesh).Finish();
    }
    deflection.linear *= 2;
    // The angle stops at 180, so 20 goes through 40, 80 and 160 to 180, while the linear tolerance
    // keeps doubling.
    deflection.angular = std::min(deflection.angular * 2, 180.0);
  }
}

}  // namespace

void VisitTree(const std::shared_ptr<Node>& top,
               const std::function<void(const std::shared_ptr<Node>&)>& visit) {
  if (!top) return;
  std::vector<std::shared_ptr<Node>> pending{top};
  while (!pending.empty()) {
    // Holding the node here keeps it, and the child list read below, alive even if the visit drops
    // other references to it.
    std::shared_ptr<Node> node = std::move(pending.back());
    pending.pop_back();
    visit(node);
    // Read after the visit, so children added to the node by the visit are walked as well.
    const auto& children = node->Children();
    // Pushed in reverse so that the first child is popped next: A with children B and C is visited
    // as A, B, all below B, then C.
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
}

std::shared_ptr<ShapeNode> Scene::AddNode(std::string id) {
  auto node = std::make_shared<ShapeNode>(std::move(id));
  // The order of calls sets the order of the roots, and with it the order of exported shapes and
  // the bone numbers.
  roots_.push_back(node);
  return node;
}

std::vector<std::pair<zemoce::Placed, std::shared_ptr<Node>>> Scene::Drawn() const {
  std::vector<std::pair<zemoce::Placed, std::shared_ptr<Node>>> drawn;
  for (const auto& root : roots_) {
    VisitTree(root, [&](const std::shared_ptr<Node>& node) {
      const auto& drawable = node->GetDrawable();
      // Leaves out this node only; the walk still goes on to its children.
      if (!drawable || !drawable->GetShape() || drawable->GetShape()->IsNull()) return;
      drawn.emplace_back(zemoce::Placed{.shape = drawable->GetShape(),
                                        .world = node->GetWorldMatrix().elements,
                                        .color = ColorOf(*node)},
                         node);
    });
  }
  return drawn;
}

std::vector<zemoce::Placed> Scene::PlacedShapes() const {
  std::vector<zemoce::Placed> placed;
  for (auto& [shape, node] : Drawn()) placed.push_back(std::move(shape));
  return placed;
}

std::string Scene::ToStlString(bool swapYZ, bool binary, bool base64, bool /*includeColor*/) const {
  // The triangles carry positions only, so no colour reaches the output.
  const auto triangles = Triangles(PlacedShapes(), CurrentDeflection());
  const common::UpAxis up = swapYZ ? common::UpAxis::Z : common::UpAxis::Y;
  std::string content =
      binary ? common::ToStlBinary(triangles, up) : common::ToStlText(triangles, up);
  return base64 ? base64::Encode(content) : content;
}

namespace {

/// What the kernel writes goes to a scratch file first, then through the atomic writer, so that a
/// write that fails or is stopped leaves the file that was there.
template <typename Write>
bool WrittenThrough(const std::string& path, Write write) {
  const ScratchPath scratch(std::filesystem::path(path).extension().string());
  // Returning here, or below on an empty result, happens before the target path is touched.
  if (!write(scratch.Path().string())) return false;
  const auto bytes = fs::ReadFile(scratch.Path());
  return bytes && !bytes->empty() && fs::WriteFile(path, *bytes, {.durable = false});
}

}  // namespace

bool Scene::ToGltfFile(const std::string& path, bool binary) const {
  return WrittenThrough(path, [&](const std::string& scratch) {
    return CurrentKernel().WriteGltf(PlacedShapes(), scratch, binary, CurrentDeflection());
  });
}

std::string Scene::ToGltfString() const {
  const ScratchPath scratch(".gltf");
  if (!CurrentKernel().WriteGltf(PlacedShapes(), scratch.Path().string(), false,
                                 CurrentDeflection())) {
    return {};
  }
  std::string text = fs::ReadFile(scratch.Path()).ValueOr({});
  // The buffers lie beside the text; a text alone carries them inline.
  const auto buffer = std::filesystem::path(scratch.Path()).replace_extension(".bin");
  if (const auto bytes = fs::ReadFile(buffer)) {
    // The text refers to its neighbour by file name alone. Searching with the quotes matches the
    // whole string, and the + 2 below replaces them along with the name.
    const std::string name = buffer.filename().string();
    const auto at = text.find("\"" + name + "\"");
    if (at != std::string::npos) {
      text.replace(at, name.size() + 2,
                   "\"data:application/octet-stream;base64," + base64::Encode(*bytes) + "\"");
    }
    // ScratchPath deletes only the .gltf file, so the buffer beside it has to be removed here.
    std::error_code ignored;
    std::filesystem::remove(buffer, ignored);
  }
  return text;
}

bool Scene::ToStepFile(const std::string& path) const {
  // No deflection is passed, as STEP describes exact geometry instead of triangles.
  return WrittenThrough(path, [&](const std::string& scratch) {
    return CurrentKernel().WriteStep(PlacedShapes(), scratch);
  });
}

bool Scene::ToIgesFile(const std::string& path) const {
  return WrittenThrough(path, [&](const std::string& scratch) {
    return CurrentKernel().WriteIges(PlacedShapes(), scratch);
  });
}

std::string Scene::ToKelvo(int maxTriangles) const {
  const Skeleton skeleton(roots_);
  common::KelvoModel model;
  model.bones = skeleton.Bones();
  // Must follow the filling of model.bones, which receives the keys.
  AddAnimations(model, skeleton, jointsMap);
  // Set before the stand-by bone is added, so a model without joints has one bone but no bone
  // block. That bone exists because vertices without a skin refer to bone 0.
  model.hasBoneBlock = !model.bones.empty();
  if (model.bones.empty()) model.bones.emplace_back();
  model.mesh = FittedMesh(Drawn(), skeleton, maxTriangles);
  return base64::Encode(common::KelvoWriter::Encode(model));
}

std::shared_ptr<Animation> AnimationManager::CreateAnimation(std::string name) {
  auto animation = std::make_shared<Animation>(std::move(name));
  // The position in this list becomes the animId in ToKelvo.
  animations_.push_back(animation);
  return animation;
}

// Looks at all times, so they need not be sorted; without keys the result is 0. Unlike the end
// time in ToKelvo, it also counts channels that move no bone.
double Animation::GetDuration() const {
  double duration = 0;
  for (const Channel& channel : channels_) {
    for (const double time : channel.times) duration = std::max(duration, time);
  }
  return duration;
}

}  // namespace tovimar::zazovu2
