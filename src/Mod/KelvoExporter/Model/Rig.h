#pragma once

#include <vector>

#include "Mod/KelvoExporter/Model/Movie.h"
#include "Mod/KelvoExporter/Model/Skeleton.h"

namespace tovimar::kelvo {

/// The bone records of a model, with their keys and the animations that these make up.
class Rig {
 public:
  /// Without bones or animations.
  Rig() = default;
  /// At rest, in animation 0. A skeleton without bones gets a root bone, which never has keys.
  Rig(const Skeleton& skeleton, const math::Vec3& center, double scale);

  const std::vector<common::ModelBone>& Bones() const { return bones_; }
  const std::vector<common::ModelAnimation>& Animations() const { return animations_; }
  bool HasBoneBlock() const { return hasBoneBlock_; }

  /// Adds its keys and animations; the last to use an animation id decides that animation.
  void ParseMovieBlockAnimation(const Performance& performance);

 private:
  void GenerateStartFrame(int time);
  void AddBoneAnimation(double start, const BoneVariable& variable);
  void AddModelAnimation(const common::ModelAnimation& animation);

  std::vector<common::ModelBone> bones_;
  std::vector<common::ModelAnimation> animations_;
  bool hasBoneBlock_ = false;
};

}  // namespace tovimar::kelvo
