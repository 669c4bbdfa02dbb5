/*
 * Turns a skeleton into bone records at rest, then layers the keys and animations of movie
 * performances on top. The constructor sets pivots, rest keys and animation 0; after that,
 * performances are added one after another. Keys lie on one shared time line, offset by the start
 * of their performance, and an animation is a stretch of that line. An animation's place in the
 * list is also the number under which the key blocks hold its range, so the two must stay in step.
 */
#include "Mod/KelvoExporter/Model/Rig.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tovimar::kelvo {
namespace {

constexpr double kDefaultSpeed = 4;
constexpr int kWalkAnimId = 4;
constexpr int kRunAnimId = 5;

int ToInt(double number) {
  using Limits = std::numeric_limits<int>;
  // NaN has no integer value and would pass through the clamp, and casting a double outside the
  // range of int is undefined, hence both guards. Halves round away from zero: 2.5 gives 3.
  if (std::isnan(number)) return 0;
  return static_cast<int>(std::clamp<double>(std::round(number), Limits::min(), Limits::max()));
}

/// Entry `i`, or else the first.
double EntryOrFirst(const std::vector<double>& list, std::size_t i) {
  // The list must not be empty. AnimationsOf sees to that by filling in defaults first.
  return list[i < list.size() ? i : 0];
}

/// A key with the wrong number of components is dropped.
template <std::size_t N>
void AddKeys(common::AnimationBlock<N>& block, double start, const BoneVariable& variable) {
  for (const auto& [time, value] : variable.keys) {
    if (value.size() != N) continue;
    std::array<double, N> key;
    std::ranges::copy(value, key.begin());
    block.AddKey(ToInt(start + time), key);
  }
}

std::vector<common::ModelAnimation> AnimationsOf(const Performance& performance) {
  const Actor& actor = performance.actor;
  std::vector<double> ids = actor.animIds;
  std::vector<double> times = actor.animTimes;
  // Ids and times count only as a pair: if either is empty, both give way to a single animation
  // that starts with the performance.
  if (ids.empty() || times.empty()) {
    ids.assign(1, performance.signAnimId.value_or(0));
    times.assign(1, 0);
  }
  std::vector<double> speeds = actor.speeds;
  if (speeds.empty()) {
    const auto moves = [](double id) { return id == kWalkAnimId || id == kRunAnimId; };
    // One walking or running id gives the default speed to all animations of the actor, since
    // later entries fall back on this first one.
    speeds.assign(1, std::ranges::any_of(ids, moves) ? kDefaultSpeed : 0);
  }

  std::vector<common::ModelAnimation> animations;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    animations.push_back({.animId = ToInt(ids[i]),
                          .timeStart = ToInt(performance.start + EntryOrFirst(times, i)),
                          .timeEnd = ToInt(performance.end),
                          .moveSpeed = EntryOrFirst(speeds, i)});
  }
  return animations;
}

}  // namespace

Rig::Rig(const Skeleton& skeleton, const math::Vec3& center, double scale)
    : hasBoneBlock_(!skeleton.Bones().empty()) {
  for (const BMaxFrameNode& bone : skeleton.Bones()) {
    bones_.push_back({.name = bone.name,
                      .parent = bone.parent,
                      .pivot = (bone.pos.Corner() - center + kBlockSize / 2) * scale});
  }
  // The root bone has an empty name, so no variable can match it.
  if (!hasBoneBlock_) bones_.emplace_back();
  GenerateStartFrame(0);
  AddModelAnimation({});
}

void Rig::ParseMovieBlockAnimation(const Performance& performance) {
  if (const auto& variables = performance.actor.bones) {
    // The rest pose is keyed at the start, so a bone without variables does not carry over the
    // pose of an earlier performance.
    GenerateStartFrame(ToInt(performance.start));
    for (const BoneVariable& variable : *variables) AddBoneAnimation(performance.start, variable);
    for (common::ModelBone& bone : bones_) {
      bone.ForEachBlock([](auto& block) { block.UpdateRange(); });
    }
  }
  for (const common::ModelAnimation& animation : AnimationsOf(performance)) {
    AddModelAnimation(animation);
  }
}

void Rig::GenerateStartFrame(int time) {
  if (!hasBoneBlock_) return;
  for (common::ModelBone& bone : bones_) {
    bone.translation.AddKey(time, {0, 0, 0});
    bone.rotation.AddKey(time, {0, 0, 0, 1});
    bone.scaling.AddKey(time, {1, 1, 1});
  }
}

void Rig::AddBoneAnimation(double start, const BoneVariable& variable) {
  for (common::ModelBone& bone : bones_) {
    // A matching prefix is not enough: for "arm_left_rot" the bone "arm" leaves "_left_rot", which
    // is no channel, and the search goes on to "arm_left".
    if (bone.name.empty() || !variable.name.starts_with(bone.name)) continue;
    const std::string_view channel = std::string_view(variable.name).substr(bone.name.size());
    if (channel == "_trans") return AddKeys(bone.translation, start, variable);
    if (channel == "_rot") return AddKeys(bone.rotation, start, variable);
    if (channel == "_scale") return AddKeys(bone.scaling, start, variable);
  }
}

void Rig::AddModelAnimation(const common::ModelAnimation& animation) {
  const auto found =
      std::ranges::find(animations_, animation.animId, &common::ModelAnimation::animId);
  // Taken before the list grows, because emplace_back can invalidate the iterator. A known id
  // keeps its number and has its entry overwritten.
  const auto number = static_cast<std::size_t>(found - animations_.begin());
  if (found == animations_.end()) animations_.emplace_back();
  animations_[number] = animation;
  for (common::ModelBone& bone : bones_) {
    bone.ForEachBlock([&](auto& block) { block.AddRange(number); });
  }
}

}  // namespace tovimar::kelvo
