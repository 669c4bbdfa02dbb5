#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Mod/ZazOvu2/kernel/Nodes.h"

namespace tovimar::zazovu2 {

/// A bone-name constraint: the bones it names and the values it gives them.
struct BoneNameConstraint {
  std::vector<std::string> names;
  Record values;
};

/// Root nodes, and what a CAD program keeps beside them while it builds.
class Scene final : public Object {
 public:
  explicit Scene(std::string id) : id_(std::move(id)) {}

  const std::string& GetId() const { return id_; }
  std::shared_ptr<ShapeNode> AddNode(std::string id);
  std::shared_ptr<Node> GetFirstNode() const { return roots_.empty() ? nullptr : roots_.front(); }

  /// Every drawable with a shape, in walk order, placed in the world.
  std::vector<zemoce::Placed> PlacedShapes() const;

  // Exports, meshed with the kernel's present deflection.
  std::string ToStlString(bool swapYZ, bool binary, bool base64, bool includeColor) const;
  std::string ToGltfString() const;
  bool ToGltfFile(const std::string& path, bool binary) const;
  bool ToStepFile(const std::string& path) const;
  bool ToIgesFile(const std::string& path) const;
  /// The Kelvo body in base64: the meshes, a bone for each joint, and the animations.
  std::string ToKelvo(int maxTriangles) const;

  int maxTriangleCnt = 0;
  /// Joint to the id of the node it moves, the empty text while unbound; in the order of making.
  std::vector<std::pair<std::shared_ptr<Joint>, std::string>> jointsMap;
  /// By generated id, in the order of making.
  std::vector<std::pair<std::string, BoneNameConstraint>> boneNameConstraint;
  std::optional<std::string> curBoneNameConstraint;
  std::vector<std::shared_ptr<Node>> pushedNodeList;
  std::vector<std::shared_ptr<Node>> pushedSketchNodeList;
  /// Fields that scripts store on the scene.
  Record fields;

 private:
  std::vector<std::pair<zemoce::Placed, std::shared_ptr<Node>>> Drawn() const;

  std::string id_;
  std::vector<std::shared_ptr<Node>> roots_;
};

/// Key frames of one property of one node.
struct Channel {
  std::shared_ptr<Node> node;
  int propertyId = 0;
  std::vector<double> times;
  /// Laid end to end, 3 a key for translate and scale, 4 for rotate.
  std::vector<double> values;
  std::optional<int> curve;
};

class Animation final : public Object {
 public:
  explicit Animation(std::string name) : name_(std::move(name)) {}
  const std::string& GetName() const { return name_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool IsEnabled() const { return enabled_; }
  void AddChannel(Channel channel) { channels_.push_back(std::move(channel)); }
  const std::vector<Channel>& Channels() const { return channels_; }
  /// The time of the last key of any channel, in milliseconds.
  double GetDuration() const;

  /// A named stretch of the animation.
  struct Clip {
    std::string id;
    double start = 0, end = 0;
  };
  const Clip& AddClip(std::string id, double start, double end) {
    return clips_.emplace_back(Clip{std::move(id), start, end});
  }
  const std::vector<Clip>& Clips() const { return clips_; }

 private:
  std::string name_;
  bool enabled_ = false;
  std::vector<Channel> channels_;
  std::vector<Clip> clips_;
};

/// The kernel's animations: `Use<AnimationManager>()`.
class AnimationManager {
 public:
  std::shared_ptr<Animation> CreateAnimation(std::string name);
  void Clear() { animations_.clear(); }
  const std::vector<std::shared_ptr<Animation>>& Animations() const { return animations_; }

 private:
  std::vector<std::shared_ptr<Animation>> animations_;
};

/// The meshing tolerances of later exports, which `deflection` of the kernel sets.
struct MeshingSettings {
  zemoce::Deflection deflection;
};

/// Animation property ids.
enum class TransformId {
  ScaleUnit = 0,
  Scale = 1,
  ScaleX = 2,
  ScaleY = 3,
  ScaleZ = 4,
  Rotate = 8,
  Translate = 9,
  TranslateX = 10,
  TranslateY = 11,
  TranslateZ = 12,
  RotateTranslate = 16,
  ScaleRotateTranslate = 17,
  ScaleTranslate = 18,
  ScaleRotate = 19,
};

/// Walks a subtree depth first, each node before its children, as a loop.
void VisitTree(const std::shared_ptr<Node>& top,
               const std::function<void(const std::shared_ptr<Node>&)>& visit);

}  // namespace tovimar::zazovu2
