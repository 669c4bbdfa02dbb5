/*
 * Supplies what the primitive functions share: wrapping a drawable in a node, reading a size and
 * turning `center` into an offset.
 */
#include "Mod/ZazOvuLibrary/services/Primitive.h"

#include "engine/data/TableNotation.h"

namespace tovimar::cad {

NodePtr NodeWith(DrawablePtr drawable, const Vec3& offset) {
  NodePtr node = Node::Create();
  node->SetDrawable(std::move(drawable));
  if (offset != Vec3(0)) node->Translate(offset);
  return node;
}

Value SizeOf(const Value& options) {
  // A number or list is itself the size; only a table with named options is searched for one.
  const Value& size = IsTable(options) && !IsArray(options) ? options["size"] : options;
  return size.IsTruthy() ? size : Value(1);
}

Vec3 PlacementOffset(const Value& options, const Offsets& offsets, const FlagPositions& flags) {
  const Value& center = options["center"];
  if (const auto all = center.AsBool()) return *all ? offsets.centred : offsets.uncentred;
  if (!IsTable(center)) return offsets.usual;

  Vec3 offset = offsets.uncentred;
  for (int axis = 0; axis < 3; ++axis) {
    // For a cube with half sizes of 5, flags true, false, true give {0, 5, 0}.
    if (notation::Item(center, flags[axis]).IsTruthy()) offset[axis] = offsets.centred[axis];
  }
  return offset;
}

}  // namespace tovimar::cad
