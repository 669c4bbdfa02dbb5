/*
 * Reads the arguments of the script functions for flat shapes and extrusions and gives nodes with
 * a matching drawable. Shape functions make a new node and tag it with its model type. The linear
 * and rotational extrusions look for that tag and replace the drawable inside the node they were
 * given, so its transform and other tags stay. Functions that need a path log a line and return an
 * empty node when they don't get one.
 */
#include "Mod/ZazOvuLibrary/services/ShapeReaders.h"

#include "Mod/ZazOvuLibrary/cag/CAGFactory.h"
#include "Mod/ZazOvuLibrary/cag/Extrusion.h"
#include "Mod/ZazOvuLibrary/cag/Offset.h"
#include "Mod/ZazOvuLibrary/drawables/CAGModel.h"
#include "Mod/ZazOvuLibrary/services/PathBinding.h"
#include "Mod/ZazOvuLibrary/services/Primitive.h"
#include "Mod/ZazOvuLibrary/utils/Failure.h"
#include "engine/core/Log.h"
#include "engine/data/TableNotation.h"

namespace tovimar::cad {
namespace {

constexpr double kDefaultPathSize = 0.1;
constexpr int kDefaultTwistSteps = 32;

NodePtr TaggedNode(DrawablePtr drawable, const Vec3& offset = {}) {
  NodePtr node = NodeWith(std::move(drawable), offset);
  // The type is read back from the node because the drawable was moved into it. ExtrudeShape
  // accepts only nodes that carry this tag.
  node->SetTag(kShapeTag, node->GetDrawable()->GetModelType());
  return node;
}

// The area may be absent; the node is made and tagged all the same, with a model that was given no
// area.
NodePtr ShapeNode(std::optional<CAG> area, std::string name, const Vec3& offset = {}) {
  return TaggedNode(std::make_shared<CAGModel>(std::move(area), std::move(name)), offset);
}

// Unlike the option parsers, these pass over whatever is not a number.
double NumberOr(const Value& value, std::string_view name, double fallback) {
  // Text, tables and nil all lead to the fallback instead of an error.
  return value.IsNumber() ? ReadNumber(value, name) : fallback;
}
int CountOr(const Value& options, std::string_view name, int fallback) {
  // Only a number reaches ReadCount, which then decides whether it will do as a count.
  return options[name].IsNumber() ? ReadCount(options[name], name) : fallback;
}
/// The options themselves where they are a number, else one of them.
double MainOption(const Value& options, std::string_view name, double fallback) {
  // With 0.5 as the options, the result is 0.5; with a table, the named entry is read; with
  // neither, the fallback is used.
  return NumberOr(options.IsNumber() ? options : options[name], name, fallback);
}

/// What scripts call the radius of these figures is their whole width and depth.
Extent<Vec2> ReadExtent(const Value& options) {
  const auto pair = [&](std::string_view name, double fallback) {
    const Value& given = options[name];
    // A single number or a list is read as a vector; anything else gives the fallback on both
    // axes.
    return given.IsNumber() || IsArray(given) ? Read2DVector(given, name) : Vec2(fallback);
  };
  // Halving turns the width that scripts give into half sizes: a radius of {4, 6} becomes {2, 3},
  // and the default of 2 becomes 1.
  return {.center = pair("center", 0), .radius = pair("radius", 2) / 2.0};
}

NodePtr NotAPath(std::string_view function) {
  // The script still receives a node, so one wrong argument does not stop the calls that follow.
  log::Raw(fmt::format("obj isn't a path,cannot be {}.", function));
  return Node::Create();
}

NodePtr ExtrudeShape(const Value& given, const std::string& function, const std::string& modelType,
                     const std::function<std::optional<CSG>(const CAG&)>& extrude) {
  NodePtr node = given.AsObject<Node>();
  // The outcomes differ by what is wrong: something that is not a tagged node gives null, a tagged
  // node without a drawable comes back unchanged with a logged line, and a drawable that holds no
  // area throws.
  if (!node || !node->HasTag(kShapeTag)) return nullptr;
  if (!node->GetDrawable()) {
    log::Raw(fmt::format("obj isn't a shape,cannot be {}.", function));
    return node;
  }
  const auto* shape = dynamic_cast<const CAGModel*>(node->GetDrawable().get());
  // Extruding leaves the shape tag in place, so extruding a node again passes the first test and
  // is stopped here, since its drawable is a solid by then.
  if (!shape || !shape->HasModelNode()) {
    throw ModelError(fmt::format("{} needs a shape that still holds an area", function));
  }
  // The area is owned by the drawable being replaced. It is extruded while the argument is
  // evaluated, before SetDrawable lets go of the old model.
  node->SetDrawable(std::make_shared<CSGModel>(extrude(*shape->GetModelNode()), modelType));
  node->SetTag(kExtrudeTag, function);
  return node;
}

}  // namespace

NodePtr ReadCircle(Args arguments) {
  const Value& options = arguments[0];
  CAGFactory::CircleOptions circle;
  if (options.IsTruthy() && !IsTable(options)) {
    // A bare number or other non-table value is the radius.
    circle.radius = ReadNumber(options, "r");
  } else {
    // `r` wins over `d`, which is halved: d = 10 gives 5, and neither gives 1.
    circle.radius = ParseOptionAsFloat(options, "r", ParseOptionAsFloat(options, "d", 2) / 2);
    const List sizes = notation::Items(arguments[1]);
    // A list as second argument overrides the radius, and its second entry sets the resolution if
    // the list has exactly two. With r = 3 and the list {5, 32}, the circle has radius 5 and 32
    // steps, unless `fn` replaces the 32.
    if (!sizes.empty()) circle.radius = ReadNumber(sizes[0], "r");
    if (sizes.size() == 2) circle.resolution = ReadCount(sizes[1], "fn");
    circle.resolution = ParseOptionAsInt(options, "fn", circle.resolution);
  }
  // A circle stays centred by default; center = false moves it by its radius.
  const Offsets offsets = Offsets::Round(math::Lift(Vec2(circle.radius)));
  return ShapeNode(CAGFactory::Circle(circle), "circle",
                   PlacementOffset(options, offsets, kShapeFlags));
}

NodePtr ReadSquare(Args arguments) {
  // Rectangles are built from half sizes around the origin. A size of 4 gives 2, and by default
  // the node is then moved by that half so that a corner lies at the origin.
  const Vec2 half = Read2DVector(SizeOf(arguments[0]), "size") / 2.0;
  return ShapeNode(CAGFactory::Rectangle({.radius = half}), "square",
                   PlacementOffset(arguments[0], Offsets::Cornered(math::Lift(half)), kShapeFlags));
}

NodePtr ReadPolygon(Args arguments) {
  // Accepts the points directly or under `points`; with neither, an empty list is passed on.
  const Value& points = IsArray(arguments[0]) ? arguments[0] : arguments[0]["points"];
  return ShapeNode(CAG::FromPoints(Read2DVectorList(points.IsTruthy() ? points : List(), "points")),
                   "polygon");
}

NodePtr ReadRectangle(Args arguments) {
  // The centre is part of the area's own coordinates here, so the node needs no offset.
  return ShapeNode(CAGFactory::Rectangle(ReadExtent(arguments[0])), "rectangle");
}

NodePtr ReadRoundedRectangle(Args arguments) {
  const Value& options = arguments[0];
  CAGFactory::RoundedRectangleOptions rounded{ReadExtent(options)};
  // The default radius comes from the options struct and stays unless a number is given.
  rounded.roundradius = NumberOr(options["roundradius"], "roundradius", rounded.roundradius);
  rounded.resolution = CountOr(options, "resolution", kDefaultOffsetResolution);
  return ShapeNode(CAGFactory::RoundedRectangle(rounded), "roundedRectangle");
}

NodePtr ReadEllipse(Args arguments) {
  const Extent<Vec2> extent = ReadExtent(arguments[0]);
  // The extent already holds half sizes, which are the radii of the ellipse.
  return ShapeNode(CAGFactory::Ellipse({extent.Center(), extent.HalfSizes()}), "ellipse");
}

NodePtr ReadInnerToCAG(Args arguments) {
  const CSGPath2D* path = AsPath(arguments[0]);
  if (!path) return NotAPath("innerToCAG");
  // An open path bounds no area, so it is reported and gives an empty node.
  if (path->IsClosed()) return ShapeNode(path->InnerToCAG(), "innerToCAG");
  log::Raw("the path which innerToCAG should be CLOSED.");
  return Node::Create();
}

NodePtr ReadExpandToCAG(Args arguments) {
  const CSGPath2D* path = AsPath(arguments[0]);
  if (!path) return NotAPath("expandToCAG");
  const Value& options = arguments[1];
  // The second argument may be the path radius itself or a table of options.
  return ShapeNode(path->ExpandToCAG(MainOption(options, "pathradius", kDefaultPathSize),
                                     CountOr(options, "fn", kDefaultResolution2D)),
                   "expandToCAG");
}

NodePtr ReadRectangularExtrude(Args arguments) {
  const CSGPath2D* path = AsPath(arguments[0]);
  if (!path) return NotAPath("rectangular_extrude");
  const Value& options = arguments[1];
  // A single number sets the width alone: 3 gives 3 by 0.1. In a table the height follows the
  // width unless stated, so width = 3 gives 3 by 3.
  const double width = MainOption(options, "width", kDefaultPathSize);
  const double height =
      NumberOr(options["height"], "height", options.IsNumber() ? kDefaultPathSize : width);
  return TaggedNode(std::make_shared<CSGModel>(
      path->RectangularExtrude(width, height, CountOr(options, "fn", kDefaultResolution2D)),
      "rectangular_extrude"));
}

NodePtr ReadLinearExtrude(Args arguments) {
  const Value& options = arguments[1];
  return ExtrudeShape(arguments[0], "linear_extrude", "extrude", [&](const CAG& area) {
    ExtrudeOptions extrusion;
    // The options may be the offset list itself. An entry that is not a number keeps the default
    // for its axis.
    const Value& offset = IsArray(options) ? options : options["offset"];
    for (int i = 0; i < 3; ++i) {
      extrusion.offset[i] = NumberOr(notation::Item(offset, i + 1), "offset", extrusion.offset[i]);
    }
    extrusion.twistangle = NumberOr(options["twistangle"], "twistangle", 0);
    extrusion.twiststeps = CountOr(options, "twiststeps", kDefaultTwistSteps);
    return Extrude(area, extrusion);
  });
}

NodePtr ReadRotateExtrude(Args arguments) {
  const Value& options = arguments[1];
  return ExtrudeShape(arguments[0], "rotate_extrude", "rotate_extrude", [&](const CAG& area) {
    // A number as second argument is the angle; without one the shape is turned through 360.
    return RotateExtrude(area, {.angle = MainOption(options, "angle", 360),
                                .resolution = CountOr(options, "fn", kDefaultResolution2D)});
  });
}

}  // namespace tovimar::cad
