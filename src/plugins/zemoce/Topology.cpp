// The topology of a shape as programs see it: its edges, faces, shells and solids described as
// JSON, and the operations on the ones that a program chooses by number.

#include <numbers>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <nlohmann/json.hpp>

#include "plugins/zemoce/OccKernel.h"

namespace tovimar::zemoce {
namespace {

using nlohmann::json;

json Point(const gp_Pnt& p) { return json::array({p.X(), p.Y(), p.Z()}); }

// KindOf searches these same names, so a name added here must also join the list there to be
// recognised.
const char* KindName(TopAbs_ShapeEnum kind) {
  switch (kind) {
    case TopAbs_EDGE:
      return "edges";
    case TopAbs_WIRE:
      return "wires";
    case TopAbs_FACE:
      return "faces";
    case TopAbs_SHELL:
      return "shells";
    case TopAbs_SOLID:
      return "solids";
    default:
      return "";
  }
}

std::optional<TopAbs_ShapeEnum> KindOf(std::string_view name) {
  for (TopAbs_ShapeEnum kind :
       {TopAbs_EDGE, TopAbs_WIRE, TopAbs_FACE, TopAbs_SHELL, TopAbs_SOLID}) {
    if (name == KindName(kind)) return kind;
  }
  return std::nullopt;
}

// The index is the part's place in the map, counted from 1, and Named takes it back under either
// key. A wire gets only these common fields.
json Describe(const TopoDS_Shape& part, TopAbs_ShapeEnum kind, int index) {
  json entry = {
      {"id", index}, {"index", index}, {"orientation", static_cast<int>(part.Orientation())}};
  GProp_GProps properties;
  switch (kind) {
    case TopAbs_EDGE: {
      // The curve ignores the edge's orientation: start is where the parameter is lowest, even on
      // a reversed edge. A reader who needs the direction must combine it with the orientation
      // field.
      const BRepAdaptor_Curve curve(TopoDS::Edge(part));
      entry["start"] = Point(curve.Value(curve.FirstParameter()));
      entry["end"] = Point(curve.Value(curve.LastParameter()));
      entry["length"] = GCPnts_AbscissaPoint::Length(curve);
      break;
    }
    case TopAbs_FACE: {
      BRepGProp::SurfaceProperties(part, properties);
      entry["area"] = properties.Mass();
      entry["center"] = Point(properties.CentreOfMass());
      break;
    }
    case TopAbs_SOLID:
    case TopAbs_SHELL: {
      // With unit density the mass is the volume. A shell is measured as if it bounded a solid.
      BRepGProp::VolumeProperties(part, properties);
      entry["volume"] = properties.Mass();
      entry["center"] = Point(properties.CentreOfMass());
      break;
    }
    default:
      break;
  }
  return entry;
}

/// The sub-shapes that an operation's input names, by `index` or `id`, counted from 1.
std::vector<TopoDS_Shape> Named(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind,
                                const json& list) {
  // Numbers hold only while this map is filled as in TopoExplorerFindAllToposToString, from the
  // same geometry and kind. Another way of walking the shape would select other parts.
  TopTools_IndexedMapOfShape all;
  TopExp::MapShapes(shape, kind, all);
  std::vector<TopoDS_Shape> named;
  if (!list.is_array()) return named;
  for (const json& entry : list) {
    // The index wins when both keys are there. With neither, value yields a JSON null, which the
    // next test skips.
    const json& number = entry.contains("index") ? entry["index"] : entry.value("id", json());
    if (!number.is_number_integer()) continue;
    const int index = number.get<int>();
    // Numbers out of range are dropped without an error: on a box with six faces, 0 and 7 choose
    // nothing. A number given twice is kept twice.
    if (index >= 1 && index <= all.Extent()) named.push_back(all(index));
  }
  return named;
}

// A value of the wrong type gives the fallback, whereas json's own value method would throw.
double Number(const json& input, const char* name, double fallback) {
  const auto found = input.find(name);
  return found != input.end() && found->is_number() ? found->get<double>() : fallback;
}

// Sweeps each chosen face along its own normal, fuses the sweeps into one body, and only then
// combines that body with the shape as the type says.
TopoDS_Shape ExtrudeFaces(const TopoDS_Shape& shape, const json& input) {
  const double depth = Number(input, "depth", 1);
  const std::string direction = input.value("direction", "blind");
  const bool opposite = input.value("opposite", false);
  const std::string type = input.value("type", "solid_new");
  TopoDS_Shape result;
  for (const TopoDS_Shape& part : Named(shape, TopAbs_FACE, input["faces"])) {
    const TopoDS_Face face = TopoDS::Face(part);
    BRepGProp_Face surface(face);
    double u0, u1, v0, v1;
    surface.Bounds(u0, u1, v0, v1);
    gp_Pnt centre;
    gp_Vec normal;
    // The normal is taken at the middle of the parameter range and follows the face's orientation.
    // A curved face is therefore swept straight along that one direction.
    surface.Normal((u0 + u1) / 2, (v0 + v1) / 2, centre, normal);
    // The raw normal's length depends on the surface's parameters; at unit length the depth is a
    // true distance.
    normal.Normalize();
    if (opposite) normal.Reverse();
    double length = depth;
    if (direction == "throughall") {
      Bnd_Box box;
      BRepBndLib::Add(shape, box);
      // Twice the diagonal passes right through the shape from any of its faces, and the depth is
      // ignored. A 3 by 4 by 12 box has the diagonal 13 and gets a sweep of about 26.
      length = 2 * std::sqrt(box.SquareExtent());
    }
    TopoDS_Shape start = face;
    if (direction == "symmetric") {
      gp_Trsf back;
      // Starting half the length back puts the face in the middle: depth 4 reaches 2 to either
      // side.
      back.SetTranslation(normal * (-length / 2));
      start = face.Moved(TopLoc_Location(back));
    }
    const TopoDS_Shape prism = BRepPrimAPI_MakePrism(start, normal * length).Shape();
    result = result.IsNull() ? prism : BRepAlgoAPI_Fuse(result, prism).Shape();
  }
  // Covers both an empty list and one whose numbers were all out of range.
  if (result.IsNull()) throw Standard_Failure("no face is chosen");
  if (type == "solid_add" || type == "surface_add") return BRepAlgoAPI_Fuse(shape, result).Shape();
  if (type == "solid_remove") return BRepAlgoAPI_Cut(shape, result).Shape();
  if (type == "solid_intersect") return BRepAlgoAPI_Common(shape, result).Shape();
  // Any other type, "solid_new" included, returns the sweep alone, without the original shape.
  return result;
}

TopoDS_Shape ChamferChosen(const TopoDS_Shape& shape, const json& input) {
  const double first = Number(input, "distance1", 0.1);
  // Under "distance_and_angle" this second value is an angle in degrees, not a distance.
  const double second = Number(input, "distance2", first);
  const std::string type = input.value("type", "equal_distance");
  TopTools_IndexedDataMapOfShapeListOfShape facesOfEdges;
  // The uneven forms need a face beside the edge to measure from, which the edge alone does not
  // tell.
  TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, facesOfEdges);
  BRepFilletAPI_MakeChamfer chamfer(shape);
  for (const TopoDS_Shape& part : Named(shape, TopAbs_EDGE, input["edges"])) {
    const TopoDS_Edge edge = TopoDS::Edge(part);
    // FindFromKey throws on an unknown key, but the chosen edges come from the same shape as this
    // map.
    const TopTools_ListOfShape& faces = facesOfEdges.FindFromKey(edge);
    // An edge without a face falls back to the even form, the one that needs no face.
    if (type == "equal_distance" || faces.IsEmpty()) {
      chamfer.Add(first, edge);
    } else if (type == "distance_and_angle") {
      chamfer.AddDA(first, second * std::numbers::pi / 180, edge, TopoDS::Face(faces.First()));
    } else {
      // The first distance is measured on the first face listed for the edge and the second on the
      // face across it.
      chamfer.Add(first, second, edge, TopoDS::Face(faces.First()));
    }
  }
  chamfer.Build();
  // Testing here gives the caller a clear message in place of the library's general failure from
  // Shape.
  if (!chamfer.IsDone()) throw Standard_Failure("the chamfer did not complete");
  return chamfer.Shape();
}

TopoDS_Shape FilletChosen(const TopoDS_Shape& shape, const json& input) {
  // Round fillets are the only kind.
  if (input.value("type", "edge_circular") != "edge_circular")
    throw Standard_Failure("unknown fillet");
  BRepFilletAPI_MakeFillet fillet(shape);
  const double radius = Number(input, "radius", 0.1);
  // All chosen edges join one builder with one radius, so corners where they meet are worked out
  // together.
  for (const TopoDS_Shape& part : Named(shape, TopAbs_EDGE, input["edges"])) {
    fillet.Add(radius, TopoDS::Edge(part));
  }
  fillet.Build();
  if (!fillet.IsDone()) throw Standard_Failure("the fillet did not complete");
  return fillet.Shape();
}

}  // namespace

std::string OccKernel::TopoExplorerFindAllToposToString(const Shape& shape,
                                                        std::span<const std::string> kinds,
                                                        Deflection deflection) {
  return Guard("topology", [&] {
    const TopoDS_Shape solid = Geometry(shape);
    // A null shape gives an empty string, not an empty JSON object, so callers must test for it
    // before parsing.
    if (solid.IsNull()) return std::string();
    // A stopped meshing throws, so no listing is returned for it.
    if (!Mesh(solid, deflection, Progress())) throw Standard_Failure("the meshing was stopped");
    json found = json::object();
    for (const std::string& name : kinds) {
      const auto kind = KindOf(name);
      // An unknown kind is left out of the result, while a known kind without parts gets an empty
      // array.
      if (!kind) continue;
      TopTools_IndexedMapOfShape all;
      TopExp::MapShapes(solid, *kind, all);
      json list = json::array();
      for (int i = 1; i <= all.Extent(); ++i) list.push_back(Describe(all(i), *kind, i));
      found[name] = std::move(list);
    }
    return found.dump();
  });
}

ShapePtr OccKernel::TopoOperationOnRun(std::string_view action, const Shape& shape,
                                       std::string_view input) {
  return Shaped("topology operation", [&]() -> TopoDS_Shape {
    // Parsing inside the callback makes malformed input fail there, as a failing operation does.
    const json request = json::parse(input);
    const TopoDS_Shape solid = Geometry(shape);
    if (solid.IsNull()) throw Standard_Failure("the shape is null");
    // The chosen numbers refer to this placed geometry. The result is a new shape with its own
    // numbering, so its parts must be listed again before the next operation.
    if (action == "onExtrude") return ExtrudeFaces(solid, request);
    if (action == "onChamfer") return ChamferChosen(solid, request);
    if (action == "onFillet") return FilletChosen(solid, request);
    throw Standard_Failure("unknown operation");
  });
}

}  // namespace tovimar::zemoce
