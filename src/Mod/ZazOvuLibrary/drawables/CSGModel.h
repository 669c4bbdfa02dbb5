/*
 * Holds a solid as a drawable, together with the parameters it was read from. The solid is
 * optional: Combine takes it out of both operands and puts the result in a new model of type
 * "model" with empty options, so a combined model no longer knows its primitives.
 */
#pragma once

#include <variant>

#include "Mod/ZazOvuLibrary/core/Drawable.h"

namespace tovimar::cad {

/// How a scene document described a primitive, kept to write it back.
struct PrimitiveOptions {
  std::optional<Vec3> center;
  std::optional<Vec3> from;
  std::optional<Vec3> to;
  // One number for all axes, or half sizes for each axis of a cube.
  std::optional<std::variant<double, Vec3>> radius;
  std::optional<int> slices;
  std::optional<int> stacks;
};

/// A drawable that holds a solid.
class CSGModel final : public Drawable {
 public:
  explicit CSGModel(std::optional<CSG> solid, std::string modelType = "model",
                    PrimitiveOptions options = {})
      : Drawable(std::move(modelType)), solid_(std::move(solid)), options_(options) {}

  std::string_view GetTypeName() const override { return "Model"; }
  bool HasModelNode() const override { return solid_.has_value(); }
  std::size_t GetElements() const override { return solid_ ? solid_->GetPolygonCount() : 0; }
  std::optional<common::Mesh> ToMesh() const override;
  const PrimitiveOptions& GetOptions() const { return options_; }

  // Both solids are used up.
  DrawablePtr Union(CSGModel& other) { return Combine(cad::Union, other); }
  DrawablePtr Subtract(CSGModel& other) { return Combine(cad::Subtract, other); }
  DrawablePtr Intersect(CSGModel& other) { return Combine(cad::Intersect, other); }

 private:
  void ApplyMeshTransform(const Matrix4& matrix) override;
  void ApplyColor(const Rgb& color) override;
  DrawablePtr Combine(CSG (*operation)(CSG, CSG), CSGModel& other);

  // Empty after this model was an operand; HasModelNode is then false and GetElements gives 0.
  std::optional<CSG> solid_;
  PrimitiveOptions options_;
};

}  // namespace tovimar::cad
