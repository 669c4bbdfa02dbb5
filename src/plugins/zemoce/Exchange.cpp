/*
 * Brings outside geometry into the kernel and takes shapes out of it, as triangles or as scene
 * files. BREP text and STL bytes are turned into shapes here, while STEP, IGES and glTF work is
 * handed to the object that FileFormats() returns. The entry points run their bodies inside Guard
 * or Shaped, so the helpers and lambdas report trouble by throwing Standard_Failure, which ends as
 * a log line and a fallback value. Work that can take long draws on Progress(), through which a
 * spent budget stops it.
 */
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Message_ProgressScope.hxx>
#include <Poly_Triangulation.hxx>
#include <RWStl.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <unistd.h>

#include "plugins/zemoce/Formats.h"
#include "plugins/zemoce/OccKernel.h"

namespace tovimar::zemoce {
namespace {

// The gap, in model units, that sewing bridges between the edges of neighbouring triangles.
constexpr double kSewingTolerance = 1e-6;

/// A file of its own for a library call that reads or writes only files; removed afterwards.
class ScratchFile {
 public:
  // Only makes up a name; the file appears when someone writes to Path(). Process id and random
  // number keep concurrent calls apart: process 4242 with seed 17 and ".stl" gives
  // zemoce-4242-17.stl.
  explicit ScratchFile(std::string_view suffix) {
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() / ("zemoce-" + std::to_string(::getpid()) + "-" +
                                                      std::to_string(seed()) + std::string(suffix));
  }
  // A copy would remove the same path a second time, perhaps while the other object still uses it.
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile() {
    // With an error code, remove does not throw for a file system error, and a file that was never
    // written is no error.
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  std::string Path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace

ShapePtr OccKernel::ImportBrep(std::string_view text) {
  return Shaped("brep import", [&] {
    std::istringstream in{std::string(text)};
    TopoDS_Shape shape;
    BRep_Builder builder;
    BRepTools::Read(shape, in, builder);
    // The reader's outcome shows only in the shape, which stays null when nothing could be read.
    if (shape.IsNull()) throw Standard_Failure("no shape in the text");
    return shape;
  });
}

ShapePtr OccKernel::ImportStlBuffer(std::string_view bytes, bool swapYZ) {
  return Shaped("stl import", [&]() -> TopoDS_Shape {
    const ScratchFile file(".stl");
    {
      // The inner block closes the stream, so its buffer reaches the disk before ReadFile opens
      // the same path.
      std::ofstream out(file.Path(), std::ios::binary);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      if (!out) throw Standard_Failure("the scratch file cannot be written");
    }
    // Reading and sewing get one half of the progress each.
    Message_ProgressScope steps(Progress(), "stl import", 2);
    const Handle(Poly_Triangulation) mesh = RWStl::ReadFile(file.Path().c_str(), steps.Next());
    if (mesh.IsNull() || mesh->NbTriangles() == 0) throw Standard_Failure("no triangles");
    // Nodes and triangles are numbered from 1. A NaN or infinite corner must stop here, since
    // comparing distances with a tolerance means nothing for it.
    for (int i = 1; i <= mesh->NbNodes(); ++i) {
      const gp_Pnt p = mesh->Node(i);
      if (!std::isfinite(p.X()) || !std::isfinite(p.Y()) || !std::isfinite(p.Z())) {
        throw Standard_Failure("a corner of the file is not a finite point");
      }
    }
    // With swapYZ, the corner (1, 2, 3) becomes (1, 3, 2).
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
      // A triangle that yields no outline or no flat face is left out, so one degenerate triangle
      // does not cost the whole import.
      if (!triangle.IsDone()) continue;
      BRepBuilderAPI_MakeFace face(triangle.Wire(), true);
      if (face.IsDone()) sewing.Add(face.Shape());
    }
    sewing.Perform(steps.Next());
    // Sewing that was stopped may hold only part of the surface, so its result must not be passed
    // on.
    if (steps.UserBreak()) throw Standard_Failure("the sewing was stopped");
    const TopoDS_Shape sewn = sewing.SewedShape();
    // A single open shell is enough to return the sewn surface as it is; a solid is tried only
    // when no shell is open.
    for (TopExp_Explorer shells(sewn, TopAbs_SHELL); shells.More(); shells.Next()) {
      if (!BRep_Tool::IsClosed(shells.Current())) return sewn;
    }
    // The closed shells all go into one solid, such as an outer skin together with the skin of a
    // cavity.
    BRepBuilderAPI_MakeSolid solid;
    for (TopExp_Explorer shells(sewn, TopAbs_SHELL); shells.More(); shells.Next()) {
      solid.Add(TopoDS::Shell(shells.Current()));
    }
    return solid.IsDone() ? solid.Shape() : sewn;
  });
}

// Joins the meshes of the faces into one set of arrays: positions and normals run in parallel, and
// three indices make a triangle. Points on an edge between two faces appear once for each face, so
// each keeps its own normals there. A null shape gives empty arrays without a log line; a stopped
// meshing gives them with one.
Triangulation OccKernel::Triangulate(const Shape& shape, const Matrix& world,
                                     Deflection deflection) {
  return Guard("meshing", [&] {
    Triangulation out;
    const TopoDS_Shape placed = Transformed(Geometry(shape), world);
    if (placed.IsNull()) return out;
    if (!Mesh(placed, deflection, Progress())) throw Standard_Failure("the meshing was stopped");
    for (TopExp_Explorer faces(placed, TopAbs_FACE); faces.More(); faces.Next()) {
      const TopoDS_Face& face = TopoDS::Face(faces.Current());
      TopLoc_Location location;
      const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(face, location);
      if (mesh.IsNull()) continue;
      if (!mesh->HasNormals()) mesh->ComputeNormals();
      // The mesh is stored in the face's own coordinates, so the location has to be applied to
      // points and normals alike.
      const gp_Trsf move = location.Transformation();
      const bool reversed = face.Orientation() == TopAbs_REVERSED;
      // Library indices start at 1 in every face. With 24 positions already stored, the triangle
      // (1, 2, 3) becomes 24, 25, 26.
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
        // Turning the corners goes with the reversed normal above; doing only one of them would
        // leave winding and normal at odds.
        if (reversed) std::swap(b, c);
        for (int corner : {a, b, c})
          out.indices.push_back(first + static_cast<std::uint32_t>(corner - 1));
      }
    }
    return out;
  });
}

ShapePtr OccKernel::ReadStep(const std::string& path) {
  // FileFormats() is called inside the body, so its throw for an absent module also ends as a log
  // line and a null shape.
  return Shaped("step import", [&] { return FileFormats().ReadStep(path); });
}

ShapePtr OccKernel::ReadIges(const std::string& path) {
  return Shaped("iges import", [&] { return FileFormats().ReadIges(path); });
}

bool OccKernel::WriteGltf(std::span<const Placed> shapes, const std::string& path, bool binary,
                          Deflection deflection) {
  return Guard(
      "gltf export",
      [&] { return FileFormats().WriteGltf(shapes, path, binary, deflection, Progress()); }, false);
}

bool OccKernel::WriteStep(std::span<const Placed> shapes, const std::string& path) {
  return Guard(
      "step export", [&] { return FileFormats().WriteStep(shapes, path, Progress()); }, false);
}

bool OccKernel::WriteIges(std::span<const Placed> shapes, const std::string& path) {
  return Guard(
      "iges export", [&] { return FileFormats().WriteIges(shapes, path, Progress()); }, false);
}

}  // namespace tovimar::zemoce
