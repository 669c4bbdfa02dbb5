#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GProp_GProps.hxx>
#include <Poly_Triangulation.hxx>
#include <RWStl.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "plugins/zemoce/Formats.h"
#include "plugins/zemoce/OccKernel.h"

namespace tovimar::zemoce {
namespace {

using nlohmann::json;

constexpr double kSewingTolerance = 1e-6;

/// A file of its own for a library call that reads or writes only files; removed afterwards.
class ScratchFile {
 public:
  explicit ScratchFile(std::string_view suffix) {
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() / ("zemoce-" + std::to_string(::getpid()) + "-" +
                                                      std::to_string(seed()) + std::string(suffix));
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  std::string Path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

void Mesh(const TopoDS_Shape& shape, Deflection deflection) {
  BRepMesh_IncrementalMesh(shape, deflection.linear, false,
                           deflection.angular * std::numbers::pi / 180, true);
}

json Point(const gp_Pnt& p) { return json::array({p.X(), p.Y(), p.Z()}); }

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

json Describe(const TopoDS_Shape& part, TopAbs_ShapeEnum kind, int index) {
  json entry = {
      {"id", index}, {"index", index}, {"orientation", static_cast<int>(part.Orientation())}};
  GProp_GProps properties;
  switch (kind) {
    case TopAbs_EDGE: {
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
  TopTools_IndexedMapOfShape all;
  TopExp::MapShapes(shape, kind, all);
  std::vector<TopoDS_Shape> named;
  if (!list.is_array()) return named;
  for (const json& entry : list) {
    const json& number = entry.contains("index") ? entry["index"] : entry.value("id", json());
    if (!number.is_number_integer()) continue;
    const int index = number.get<int>();
    if (index >= 1 && index <= all.Extent()) named.push_back(all(index));
  }
  return named;
}

double Number(const json& input, const char* name, double fallback) {
  const auto found = input.find(name);
  return found != input.end() && found->is_number() ? found->get<double>() : fallback;
}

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
    surface.Normal((u0 + u1) / 2, (v0 + v1) / 2, centre, normal);
    normal.Normalize();
    if (opposite) normal.Reverse();
    double length = depth;
    if (direction == "throughall") {
      Bnd_Box box;
      BRepBndLib::Add(shape, box);
      length = 2 * std::sqrt(box.SquareExtent());
    }
    TopoDS_Shape start = face;
    if (direction == "symmetric") {
      gp_Trsf back;
      back.SetTranslation(normal * (-length / 2));
      start = face.Moved(TopLoc_Location(back));
    }
    const TopoDS_Shape prism = BRepPrimAPI_MakePrism(start, normal * length).Shape();
    result = result.IsNull() ? prism : BRepAlgoAPI_Fuse(result, prism).Shape();
  }
  if (result.IsNull()) throw Standard_Failure("no face is chosen");
  if (type == "solid_add" || type == "surface_add") return BRepAlgoAPI_Fuse(shape, result).Shape();
  if (type == "solid_remove") return BRepAlgoAPI_Cut(shape, result).Shape();
  if (type == "solid_intersect") return BRepAlgoAPI_Common(shape, result).Shape();
  return result;
}

TopoDS_Shape ChamferChosen(const TopoDS_Shape& shape, const json& input) {
  const double first = Number(input, "distance1", 0.1);
  const double second = Number(input, "distance2", first);
  const std::string type = input.value("type", "equal_distance");
  TopTools_IndexedDataMapOfShapeListOfShape facesOfEdges;
  TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, facesOfEdges);
  BRepFilletAPI_MakeChamfer chamfer(shape);
  for (const TopoDS_Shape& part : Named(shape, TopAbs_EDGE, input["edges"])) {
    const TopoDS_Edge edge = TopoDS::Edge(part);
    const TopTools_ListOfShape& faces = facesOfEdges.FindFromKey(edge);
    if (type == "equal_distance" || faces.IsEmpty()) {
      chamfer.Add(first, edge);
    } else if (type == "distance_and_angle") {
      chamfer.AddDA(first, second * std::numbers::pi / 180, edge, TopoDS::Face(faces.First()));
    } else {
      chamfer.Add(first, second, edge, TopoDS::Face(faces.First()));
    }
  }
  chamfer.Build();
  if (!chamfer.IsDone()) throw Standard_Failure("the chamfer did not complete");
  return chamfer.Shape();
}

TopoDS_Shape FilletChosen(const TopoDS_Shape& shape, const json& input) {
  // Round fillets are the only kind.
  if (input.value("type", "edge_circular") != "edge_circular")
    throw Standard_Failure("unknown fillet");
  BRepFilletAPI_MakeFillet fillet(shape);
  const double radius = Number(input, "radius", 0.1);
  for (const TopoDS_Shape& part : Named(shape, TopAbs_EDGE, input["edges"])) {
    fillet.Add(radius, TopoDS::Edge(part));
  }
  fillet.Build();
  if (!fillet.IsDone()) throw Standard_Failure("the fillet did not complete");
  return fillet.Shape();
}

}  // namespace

ShapePtr OccKernel::ImportBrep(std::string_view text) {
  return Shaped("brep import", [&] {
    std::istringstream in{std::string(text)};
    TopoDS_Shape shape;
    BRep_Builder builder;
    BRepTools::Read(shape, in, builder);
    if (shape.IsNull()) throw Standard_Failure("no shape in the text");
    return shape;
  });
}

ShapePtr OccKernel::ImportStlBuffer(std::string_view bytes, bool swapYZ) {
  return Shaped("stl import", [&]() -> TopoDS_Shape {
    const ScratchFile file(".stl");
    {
      std::ofstream out(file.Path(), std::ios::binary);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      if (!out) throw Standard_Failure("the scratch file cannot be written");
    }
    const Handle(Poly_Triangulation) mesh = RWStl::ReadFile(file.Path().c_str());
    if (mesh.IsNull() || mesh->NbTriangles() == 0) throw Standard_Failure("no triangles");
    const auto corner = [&](int node) {
      const gp_Pnt p = mesh->Node(node);
      return swapYZ ? gp_Pnt(p.X(), p.Z(), p.Y()) : p;
    };
    BRepBuilderAPI_Sewing sewing(kSewingTolerance);
    for (int i = 1; i <= mesh->NbTriangles(); ++i) {
      int a, b, c;
      mesh->Triangle(i).Get(a, b, c);
      // Swapping two axes mirrors, so the corners turn the other way round.
      if (swapYZ) std::swap(b, c);
      BRepBuilderAPI_MakePolygon triangle(corner(a), corner(b), corner(c), true);
      if (!triangle.IsDone()) continue;
      BRepBuilderAPI_MakeFace face(triangle.Wire(), true);
      if (face.IsDone()) sewing.Add(face.Shape());
    }
    sewing.Perform();
    const TopoDS_Shape sewn = sewing.SewedShape();
    for (TopExp_Explorer shells(sewn, TopAbs_SHELL); shells.More(); shells.Next()) {
      if (!BRep_Tool::IsClosed(shells.Current())) return sewn;
    }
    BRepBuilderAPI_MakeSolid solid;
    for (TopExp_Explorer shells(sewn, TopAbs_SHELL); shells.More(); shells.Next()) {
      solid.Add(TopoDS::Shell(shells.Current()));
    }
    return solid.IsDone() ? solid.Shape() : sewn;
  });
}

std::string OccKernel::TopoExplorerFindAllToposToString(const Shape& shape,
                                                        std::span<const std::string> kinds,
                                                        Deflection deflection) {
  return Guard("topology", [&] {
    const TopoDS_Shape solid = Geometry(shape);
    if (solid.IsNull()) return std::string();
    Mesh(solid, deflection);
    json found = json::object();
    for (const std::string& name : kinds) {
      const auto kind = KindOf(name);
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
    const json request = json::parse(input);
    const TopoDS_Shape solid = Geometry(shape);
    if (solid.IsNull()) throw Standard_Failure("the shape is null");
    if (action == "onExtrude") return ExtrudeFaces(solid, request);
    if (action == "onChamfer") return ChamferChosen(solid, request);
    if (action == "onFillet") return FilletChosen(solid, request);
    throw Standard_Failure("unknown operation");
  });
}

Triangulation OccKernel::Triangulate(const Shape& shape, const Matrix& world,
                                     Deflection deflection) {
  return Guard("meshing", [&] {
    Triangulation out;
    const TopoDS_Shape placed = Transformed(Geometry(shape), world);
    if (placed.IsNull()) return out;
    Mesh(placed, deflection);
    for (TopExp_Explorer faces(placed, TopAbs_FACE); faces.More(); faces.Next()) {
      const TopoDS_Face& face = TopoDS::Face(faces.Current());
      TopLoc_Location location;
      const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(face, location);
      if (mesh.IsNull()) continue;
      if (!mesh->HasNormals()) mesh->ComputeNormals();
      const gp_Trsf move = location.Transformation();
      const bool reversed = face.Orientation() == TopAbs_REVERSED;
      const auto first = static_cast<std::uint32_t>(out.positions.size());
      for (int i = 1; i <= mesh->NbNodes(); ++i) {
        const gp_Pnt p = mesh->Node(i).Transformed(move);
        gp_Dir n = mesh->HasNormals() ? gp_Dir(mesh->Normal(i)) : gp_Dir(0, 0, 1);
        n.Transform(move);
        if (reversed) n.Reverse();
        out.positions.push_back({p.X(), p.Y(), p.Z()});
        out.normals.push_back({n.X(), n.Y(), n.Z()});
      }
      for (int i = 1; i <= mesh->NbTriangles(); ++i) {
        int a, b, c;
        mesh->Triangle(i).Get(a, b, c);
        if (reversed) std::swap(b, c);
        for (int corner : {a, b, c})
          out.indices.push_back(first + static_cast<std::uint32_t>(corner - 1));
      }
    }
    return out;
  });
}

ShapePtr OccKernel::ReadStep(const std::string& path) {
  return Shaped("step import", [&] { return FileFormats().ReadStep(path); });
}

ShapePtr OccKernel::ReadIges(const std::string& path) {
  return Shaped("iges import", [&] { return FileFormats().ReadIges(path); });
}

bool OccKernel::WriteGltf(std::span<const Placed> shapes, const std::string& path, bool binary,
                          Deflection deflection) {
  return Guard(
      "gltf export", [&] { return FileFormats().WriteGltf(shapes, path, binary, deflection); },
      false);
}

bool OccKernel::WriteStep(std::span<const Placed> shapes, const std::string& path) {
  return Guard(
      "step export", [&] { return FileFormats().WriteStep(shapes, path); }, false);
}

bool OccKernel::WriteIges(std::span<const Placed> shapes, const std::string& path) {
  return Guard(
      "iges export", [&] { return FileFormats().WriteIges(shapes, path); }, false);
}

}  // namespace tovimar::zemoce
