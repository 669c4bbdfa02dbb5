/*
 * Builds animations, a joint tree and bone-name constraints from a program's calls, and writes the
 * finished scene to files or text. The calls work on a current thing that an earlier call left
 * behind: keys gather in curChannelConfig_ until EndChannel hands them to curAnimation_, a new
 * joint goes under curJoint_, and constraint values go to the entry whose id the scene holds. So
 * CreateAnimation must come before EndChannel, and CreateJointRoot before CreateJoint. Calls such
 * as SetAnimationTimeValue and CreateJoint do nothing while their current thing is missing.
 */
#include <filesystem>
#include <map>
#include <numbers>

#include "Mod/ZazOvu2/Blocks/ShapeBuilder.h"
#include "Mod/ZazOvu2/SceneHelper.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/fs/Files.h"
#include "engine/fs/Paths.h"
#include "engine/runtime/State.h"

// Animation, joints, bone-name constraints and exports of the shape builder.

namespace tovimar::zazovu2 {
namespace {

/// The constant that programs were written against, not a longer pi.
constexpr double kConstraintPi = 3.1415926;
constexpr int kLinearCurve = 4;
constexpr int kStepCurve = 6;

}  // namespace

std::optional<int> ShapeBuilder::GetPropertyId(const Value& transformType) {
  const std::string type = transformType.TextOr();
  if (type == "translate") return static_cast<int>(TransformId::Translate);
  if (type == "scale") return static_cast<int>(TransformId::Scale);
  if (type == "rotate") return static_cast<int>(TransformId::Rotate);
  return std::nullopt;
}

// An unknown name gives no value, and AddChannel keeps it so: the channel is still made, without a
// curve type.
std::optional<int> ShapeBuilder::GetCurveType(const Value& type) {
  const std::string name = type.TextOr();
  if (name == "linear") return kLinearCurve;
  if (name == "step") return kStepCurve;
  return std::nullopt;
}

void ShapeBuilder::CreateAnimation(const std::optional<std::string>& name, bool enabled) {
  curAnimation_ =
      Use<AnimationManager>().CreateAnimation(name && !name->empty() ? *name : GenerateId());
  curAnimation_->SetEnabled(enabled);
}

void ShapeBuilder::AddChannel(const std::optional<std::string>& name, const Value& curveType) {
  // This replaces a channel that is still open, along with its keys. The name is that of the node
  // to animate, which is looked up only in EndChannel, so the node may be created after this call.
  curChannelConfig_ = ChannelConfig{.name = name.value_or(""), .curve = GetCurveType(curveType)};
}

void ShapeBuilder::SetAnimationTimeValue(const Value& transformType, Num time, const Value& value) {
  if (!curChannelConfig_) return;
  const auto id = GetPropertyId(transformType);
  if (!id) return;
  std::vector<double> numbers;
  for (const Value& number : value.Items()) numbers.push_back(number.ToNumber().value_or(0));
  const std::size_t width = *id == static_cast<int>(TransformId::Rotate) ? 4 : 3;
  // Short lists are filled with 0 and long ones cut, so a translate of {1, 2} becomes {1, 2, 0}.
  // The width must be exact, because EndChannel strings the keys' numbers together with nothing
  // between them.
  numbers.resize(width, 0);
  curChannelConfig_->timeValues.push_back({*id, time.value_or(0), std::move(numbers)});
}

void ShapeBuilder::EndChannel() {
  if (curChannelConfig_ && curAnimation_) {
    if (const NodePtr node = Find(curChannelConfig_->name)) {
      std::map<int, std::vector<ChannelConfig::Key>> groups;
      // A program may set moves, scales and turns in one channel, but a Channel holds a single
      // property, so the keys are split by property first.
      for (const auto& key : curChannelConfig_->timeValues) groups[key.propertyId].push_back(key);
      for (auto& [id, keys] : groups) {
        // Keys may be set out of order. The stable sort keeps keys of equal time in the order they
        // were set: times 2, 0, 2 become 0, 2, 2 with the two at 2 unswapped.
        std::ranges::stable_sort(keys, {}, &ChannelConfig::Key::time);
        Channel channel{.node = node, .propertyId = id, .curve = curChannelConfig_->curve};
        for (const auto& key : keys) {
          channel.times.push_back(key.time);
          // Three translate keys give 3 times and 9 values; the numbers of key i start at 3 * i,
          // or at 4 * i for a rotation.
          channel.values.insert(channel.values.end(), key.value.begin(), key.value.end());
        }
        curAnimation_->AddChannel(std::move(channel));
      }
    }
  }
  // The channel closes even when its node or the animation is missing; its keys are then dropped
  // and can't slip into the next channel.
  curChannelConfig_.reset();
}

void ShapeBuilder::CreateJointRoot(bool enabled, Num x, Num y, Num z) {
  auto joint = std::make_shared<Joint>();
  joint->SetEnabled(enabled);
  joint->SetTranslation(x.value_or(0), y.value_or(0), z.value_or(0));
  if (rootNode_) rootNode_->AddChild(joint);
  // A second call starts a new tree: later joints go under the new root. The root is not entered
  // in jointsMap here; BindNodeByName does that if a program binds it.
  rootJoint_ = curJoint_ = joint;
}

void ShapeBuilder::CreateJoint(const std::optional<std::string>& name, Num x, Num y, Num z) {
  if (!curJoint_ || !scene_) return;
  auto joint = std::make_shared<Joint>(name && !name->empty() ? *name : GenerateId());
  curJoint_->AddChild(joint);
  joint->SetTranslation(x.value_or(0), y.value_or(0), z.value_or(0));
  // The new joint becomes the current one, so the next CreateJoint nests inside it; call EndJoint
  // first to make a sibling.
  curJoint_ = joint;
  scene_->jointsMap.emplace_back(joint, "");
}

void ShapeBuilder::EndJoint() {
  const auto parent =
      curJoint_ ? std::dynamic_pointer_cast<Joint>(curJoint_->GetParent()) : nullptr;
  // When the parent is not a joint, as above the root joint, the cast gives null and the root
  // stays current, so surplus EndJoint calls do no harm.
  curJoint_ = parent ? parent : rootJoint_;
}

void ShapeBuilder::BindNodeByName(const std::optional<std::string>& name) {
  if (!curJoint_ || !scene_) return;
  for (auto& [joint, bound] : scene_->jointsMap) {
    if (joint == curJoint_) {
      bound = name.value_or("");
      return;
    }
  }
  // Reached for a joint that the map does not list yet, such as the root joint. For a listed joint
  // the loop above replaces the earlier name.
  scene_->jointsMap.emplace_back(curJoint_, name.value_or(""));
}

void ShapeBuilder::RotateJoint(const std::optional<std::string>& axis, Num angle) {
  MultiRotationToNode(curJoint_, axis, angle);
}

void ShapeBuilder::RotateJointQuaternion(Num x, Num y, Num z, Num w) {
  SetRotationQuaternionToNode(curJoint_, x, y, z, w);
}

void ShapeBuilder::StartBoneNameConstraint() {
  if (!scene_) return;
  const std::string id = GenerateId();
  scene_->boneNameConstraint.emplace_back(id, BoneNameConstraint{});
  // The scene remembers the open entry by id, which still finds it after more entries are added.
  scene_->curBoneNameConstraint = id;
}

void ShapeBuilder::EndBoneNameConstraint() {
  if (scene_) scene_->curBoneNameConstraint.reset();
}

namespace {

BoneNameConstraint* Current(Scene* scene) {
  if (!scene || !scene->curBoneNameConstraint) return nullptr;
  for (auto& [id, constraint] : scene->boneNameConstraint) {
    if (id == *scene->curBoneNameConstraint) return &constraint;
  }
  return nullptr;
}

}  // namespace

void ShapeBuilder::SetBoneConstraintName(const std::optional<std::string>& name) {
  BoneNameConstraint* constraint = Current(scene_.get());
  if (!constraint || !name) return;
  if (std::ranges::find(constraint->names, *name) == constraint->names.end()) {
    constraint->names.push_back(*name);
  }
}

void ShapeBuilder::SetBoneConstraint(const std::optional<std::string>& name, const Value& value) {
  BoneNameConstraint* constraint = Current(scene_.get());
  if (!constraint || !name) return;
  const bool angle = *name == "min" || *name == "max" || *name == "servoOffset";
  if (const auto number = value.ToNumber(); angle && number) {
    // Degrees become radians for these three names: 90 is stored as about 1.5708. Other names, and
    // an angle that is not a number, are stored as given.
    constraint->values.Set(*name, *number * kConstraintPi / 180);
  } else {
    constraint->values.Set(*name, value);
  }
}

void ShapeBuilder::ExportFile(const std::optional<std::string>& type) {
  // This only notes the type, once however often it is asked for; RunExportFiles does the writing
  // and passes over types other than "stl" and "gltf".
  if (!type || std::ranges::find(exportFileContext_, *type) != exportFileContext_.end()) return;
  exportFileContext_.push_back(*type);
}

void ShapeBuilder::RunExportFiles(const std::optional<std::string>& fileName) {
  if (!fileName || fileName->empty() || exportFileContext_.empty()) return;
  const auto path = Confined(*fileName);
  if (!path) return;
  std::filesystem::path base = *path;
  base.replace_extension();
  const SceneHelper::Meshing meshing{liner_, angular_};
  const auto written = [&](std::string_view extension) {
    // The extension is appended rather than replaced, so that "a.b.zem", cut to "a.b" above, gives
    // "a.b.stl" and not "a.stl".
    const std::filesystem::path target = base.string() + std::string(extension);
    // When drafts_ is set, it decides the path that is really written.
    return (drafts_ ? drafts_(target) : target).string();
  };
  for (const std::string& type : exportFileContext_) {
    if (type == "stl") {
      SceneHelper::SaveSceneToStl(written(".stl"), scene_.get(), false, false, true, false, false,
                                  meshing);
    } else if (type == "gltf") {
      SceneHelper::SaveSceneToGltf(written(".gltf"), scene_.get(), false, meshing);
    }
  }
}

std::string ShapeBuilder::ToJson() const { return scene_ ? scene_->ToGltfString() : std::string(); }

Value ShapeBuilder::ToStl(bool swapYZ, bool binary, bool base64, bool includeColor) const {
  if (!scene_) return {};
  return scene_->ToStlString(swapYZ, binary, base64, includeColor);
}

std::optional<std::string> ShapeBuilder::ToKelvo() const {
  return SceneHelper::ToKelvo(scene_.get());
}

void ShapeBuilder::TestToGltf() {
  if (!scene_) return;
  const auto text = Confined("test/test_string.gltf");
  if (text) SceneHelper::SaveFile(text->string(), scene_->ToGltfString());
  struct Variant {
    std::string_view name;
    bool binary;
  };
  for (const Variant variant : {Variant{"test/test.gltf", false}, Variant{"test/test.glb", true},
                                Variant{"test/test2.glb", true}}) {
    const auto path = Confined(std::string(variant.name));
    if (!path) continue;
    std::error_code ignored;
    std::filesystem::create_directories(path->parent_path(), ignored);
    scene_->ToGltfFile(path->string(), variant.binary);
  }
}

}  // namespace tovimar::zazovu2
