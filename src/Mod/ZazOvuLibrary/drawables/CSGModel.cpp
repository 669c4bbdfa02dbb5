/*
 * Passes meshing, transforms and colour on to the held solid, if there is one.
 */
#include "Mod/ZazOvuLibrary/drawables/CSGModel.h"

#include <utility>

namespace tovimar::cad {

std::optional<common::Mesh> CSGModel::ToMesh() const {
  if (!solid_) return std::nullopt;
  return CsgToMesh(*solid_);
}

void CSGModel::ApplyMeshTransform(const Matrix4& matrix) {
  if (solid_) solid_->Transform(matrix);
}

void CSGModel::ApplyColor(const Rgb& color) {
  Drawable::ApplyColor(color);
  if (solid_) solid_->SetColor(color);
}

DrawablePtr CSGModel::Combine(CSG (*operation)(CSG, CSG), CSGModel& other) {
  // Moves the solid out and leaves the model empty, without copying polygons. A model with no
  // solid takes part as an empty one.
  const auto take = [](CSGModel& model) { return std::exchange(model.solid_, {}).value_or(CSG()); };
  return std::make_shared<CSGModel>(operation(take(*this), take(other)));
}

}  // namespace tovimar::cad
