/*
 * Lets scripts build and measure 2D paths. A path is wrapped in a shared object, and the methods
 * that extend, close or transform it read the old path and return a new one; assigning `closed` is
 * the exception and changes the path in place. Operations that can refuse their input give an
 * optional, which Hold turns into nil. Native code gets from a script value back to its path
 * through AsPath.
 */
#include "Mod/ZazOvuLibrary/services/PathBinding.h"

#include "Mod/ZazOvuLibrary/cag/Offset.h"
#include "Mod/ZazOvuLibrary/csg/Options.h"
#include "Mod/ZazOvuLibrary/utils/Failure.h"
#include "engine/data/TableNotation.h"
#include "engine/script/Binding.h"

namespace tovimar::cad {
namespace {

/// Gives a plain value an identity, so that a script can hold it.
template <typename T>
struct Held final : Object {
  // Takes the value over by move, so wrapping a long path does not copy its points a second time.
  explicit Held(T given) : value(std::move(given)) {}
  T value;
};
using Path = Held<CSGPath2D>;

/// Nil for what was refused.
template <typename T>
Value Hold(std::optional<T> value) {
  // The type has to be written out, as in Hold<CSGPath2D>(...), when the argument is a plain
  // value: T can be deduced only from an argument that is already an optional.
  return value ? Value(std::make_shared<Held<T>>(*std::move(value))) : Value();
}

Value PointValue(const Vec2& point) { return List{point.x, point.y}; }

Value Points(const Path& path) {
  // Builds a new list at each read, so a script that edits the list does not change the path.
  List points;
  for (const Vec2& point : path.value.Points()) points.push_back(PointValue(point));
  return points;
}

ArcOptions ReadArc(const Value& options) {
  // A default set of options supplies the fallbacks, so the usual values are stated only where
  // ArcOptions is defined.
  const ArcOptions usual;
  return {.center = ParseOptionAs2DVector(options, "center", usual.center),
          .radius = ParseOptionAsFloat(options, "radius", usual.radius),
          .startangle = ParseOptionAsFloat(options, "startangle", usual.startangle),
          .endangle = ParseOptionAsFloat(options, "endangle", usual.endangle),
          .resolution = ParseOptionAsInt(options, "resolution", usual.resolution),
          .maketangent = ParseOptionAsBool(options, "maketangent")};
}

/// The first entry may be nil, so the list counts up to its highest position.
std::vector<std::optional<Vec2>> ReadControlPoints(const Value& list) {
  // Starts from the entries stored in sequence. Entries that follow a hole are looked for among
  // the fields, under their position as text.
  std::size_t count = list.Items().size();
  // Two holes are already refused, so more of them need not be told apart.
  const std::size_t most = list.Fields().size() + 2;
  // With fields "2" and "3" and no items, most is 4 and count becomes 3, so position 1 is kept as
  // an empty place. With a single field "1000000", most is 3 and count stops there, which keeps
  // one stray key from allocating a million points.
  for (const auto& [key, entry] : list.Fields()) {
    // A key that is not an integer counts as position 0 and is passed over.
    const std::int64_t position = text::ParseInteger(key).value_or(0);
    if (position > 0) count = std::max(count, std::min(static_cast<std::size_t>(position), most));
  }

  std::vector<std::optional<Vec2>> points(count);
  for (std::size_t i = 0; i < count; ++i) {
    const Value& entry = notation::Item(list, i + 1);
    // An entry that is nil or false leaves its place empty, to be judged by AppendBezier; reading
    // it as a vector would not keep the hole.
    if (entry.IsTruthy()) points[i] = Read2DVector(entry, "controlpoints");
  }
  return points;
}

Value AppendBezier(const Path& path, const Value& controlpoints, const Value& options) {
  // The options are parsed here, so the path itself only sees typed values. Nil tells the script
  // that the curve was refused.
  return Hold(
      path.value.AppendBezier(ReadControlPoints(controlpoints),
                              ParseOptionAsInt(options, "resolution", kDefaultResolution2D)));
}

Value AppendArc(const Path& path, const Value& endpoint, const Value& options) {
  // Reads the end point and the shape of the arc; the arc starts from what the path already holds,
  // and a refusal becomes nil.
  return Hold(path.value.AppendArc(
      Read2DVector(endpoint, "endpoint"),
      {.radius = ParseOptionAsFloat(options, "radius"),
       .xradius = ParseOptionAsFloat(options, "xradius"),
       .yradius = ParseOptionAsFloat(options, "yradius"),
       .xaxisrotation = ParseOptionAsFloat(options, "xaxisrotation", 0),
       .clockwise = ParseOptionAsBool(options, "clockwise"),
       .large = ParseOptionAsBool(options, "large"),
       .resolution = ParseOptionAsInt(options, "resolution", kDefaultResolution2D)}));
}

Value TransformPath(const Path& path, const Value& numbers) {
  Matrix4 matrix;
  for (std::size_t i = 0; i < matrix.elements.size(); ++i) {
    // The numbers form one flat list in the order of the matrix's elements, the same order in
    // which a node's getMatrix gives them.
    matrix.elements[i] = ReadNumber(notation::Item(numbers, i + 1), "matrix");
  }
  return Hold<CSGPath2D>(path.value.Transform(matrix));
}

int OffsetResolution(const Value& given) {
  // Nil and false both choose the default; anything else has to be a valid count.
  return given.IsTruthy() ? ReadCount(given, "resolution") : kDefaultOffsetResolution;
}

/// What these give is not in the scene; a script can only measure it.
void DescribeConversions(script::Class<Path>& paths) {
  // The results get classes of their own, with a few measuring methods. Here a script receives the
  // bare area or solid, whereas the functions of the same purpose in ShapeReaders wrap theirs in a
  // node.
  script::Class<Held<CAG>>("CAG")
      .Method("area", [](const Held<CAG>& area) { return area.value.Area(); })
      .Method("GetSideCount", [](const Held<CAG>& area) { return area.value.GetSideCount(); });
  script::Class<Held<CSG>>("CSG").Method(
      "GetPolygonCount", [](const Held<CSG>& solid) { return solid.value.GetPolygonCount(); });

  // Only this conversion can give nil; the two below wrap whatever the path returns.
  paths.Method("innerToCAG", [](const Path& path) { return Hold(path.value.InnerToCAG()); })
      .Method("expandToCAG",
              [](const Path& path, const Value& radius, const Value& resolution) {
                return Hold<CAG>(path.value.ExpandToCAG(ReadNumber(radius, "pathradius"),
                                                        OffsetResolution(resolution)));
              })
      .Method("rectangularExtrude", [](const Path& path, Args given) {
        return Hold<CSG>(path.value.RectangularExtrude(ReadNumber(given[0], "width"),
                                                       ReadNumber(given[1], "height"),
                                                       OffsetResolution(given[2])));
      });
}

}  // namespace

PathBinding::PathBinding() {
  script::Class<Path> paths("CSGPath2D");
  paths.Property("points", &Points)
      .Property(
          "closed", [](const Path& path) { return path.value.IsClosed(); },
          [](Path& path, bool closed) { path.value.SetClosed(closed); })
      .Property("lastBezierControlPoint",
                [](const Path& path) {
                  // Nil when the path has no such point to continue from.
                  const auto& point = path.value.LastBezierControlPoint();
                  return point ? PointValue(*point) : Value();
                })
      .Method("concat", [](const Path& path,
                           const Path& other) { return Hold(path.value.Concat(other.value)); })
      .Method("appendPoint",
              [](const Path& path, const Value& point) {
                return Hold(path.value.AppendPoint(Read2DVector(point, "point")));
              })
      .Method("appendPoints",
              [](const Path& path, const Value& points) {
                return Hold(path.value.AppendPoints(Read2DVectorList(points, "points")));
              })
      .Method("appendBezier", &AppendBezier)
      .Method("appendArc", &AppendArc)
      .Method("close", [](const Path& path) { return Hold<CSGPath2D>(path.value.Close()); })
      .Method("transform", &TransformPath);
  DescribeConversions(paths);
}

// The argument is sorted by form: no table gives an empty path, a plain list is taken as the
// points, and other tables are read by name. The list test must come before the named options are
// looked up, since a list has no `points` and would be refused.
Value Path2d(const Value& options) {
  if (!IsTable(options)) return Hold<CSGPath2D>(CSGPath2D());
  if (IsArray(options)) return Hold<CSGPath2D>(CSGPath2D(Read2DVectorList(options, "points")));
  if (!options["points"].IsTruthy() && !options["arc"].IsTruthy()) {
    throw ModelError("path2d needs 'points' or 'arc'");
  }
  // When both are given, `points` wins and `arc` is not read.
  CSGPath2D path = options["points"].IsTruthy()
                       ? CSGPath2D(Read2DVectorList(options["points"], "points"))
                       : CSGPath2D::Arc(ReadArc(options["arc"]));
  // Only the form with named options can close the path here; the other forms return before this
  // line.
  path.SetClosed(options["closed"].IsTruthy());
  return Hold<CSGPath2D>(std::move(path));
}

const CSGPath2D* AsPath(const Value& value) {
  // The pointer leads into the object that the script value holds, and the local handle ends with
  // this function. Callers may use the result only while that value keeps the object alive.
  const auto path = value.AsObject<Path>();
  return path ? &path->value : nullptr;
}

}  // namespace tovimar::cad
