#pragma once

#include "Mod/ZazOvuLibrary/cag/CAG.h"
#include "Mod/ZazOvuLibrary/drawables/CSGModel.h"

namespace tovimar::cad {

/// A drawable that holds an area, which is drawn as a thin slab. An area cannot be rewritten off
/// the ground, so what lifts or tilts it within its node's frame is kept beside it.
class CAGModel final : public Drawable {
 public:
  static constexpr double kSlabHeight = 0.01;

  explicit CAGModel(std::optional<CAG> area, std::string modelType = "shape")
      : Drawable(std::move(modelType)), area_(std::move(area)) {}

  std::string_view GetTypeName() const override { return "Shape"; }
  bool HasModelNode() const override { return area_.has_value(); }
  const std::optional<CAG>& GetModelNode() const { return area_; }
  std::size_t GetElements() const override { return area_ ? area_->GetSideCount() : 0; }
  std::optional<common::Mesh> ToMesh() const override;

  Matrix4 GetMeshTransform(const Node& operationNode) const override;
  void CarryInto(Node& operationNode) override;
  /// What carries the ground to the area's plane, in the frame of its node.
  void SetPlacement(const Matrix4& placement) { placement_ = placement; }

  // These three and the slab are of the area on the ground: without placement, node or colour.
  std::shared_ptr<CAGModel> Union(const CAGModel& other) const;
  std::shared_ptr<CAGModel> Subtract(const CAGModel& other) const;
  std::shared_ptr<CAGModel> Intersect(const CAGModel& other) const;
  std::shared_ptr<CSGModel> ToCSGModel() const;

 private:
  /// `matrix` takes the place of the placement; only what it does within the ground counts.
  void ApplyMeshTransform(const Matrix4& matrix) override;
  CAG Area() const { return area_.value_or(CAG()); }

  std::optional<CAG> area_;
  Matrix4 placement_;
};

}  // namespace tovimar::cad
