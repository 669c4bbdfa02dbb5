/*
 * Implements the Formats interface with the library's document, exchange and font toolkits. The
 * writers first gather the placed shapes in one scene document and then give that to the writer of
 * their format, whereas the readers and the text builder return plain library shapes. Readers and
 * text throw when they fail; a writer that fails or is stopped can also answer false. The exported
 * function at the end hands out the single object through which the kernel reaches all of this.
 */
#include "plugins/zemoce/Formats.h"

#include <BRepPrimAPI_MakePrism.hxx>
#include <Font_BRepTextBuilder.hxx>
#include <IGESCAFControl_Writer.hxx>
#include <IGESControl_Reader.hxx>
#include <Interface_Static.hxx>
#include <Message_ProgressRange.hxx>
#include <Message_ProgressScope.hxx>
#include <Quantity_ColorRGBA.hxx>
#include <RWGltf_CafWriter.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_IndexedDataMapOfStringString.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include "plugins/zemoce/Occ.h"

namespace tovimar::zemoce {
namespace {

/// One document for the three scene formats: each shape placed, named and coloured.
Handle(TDocStd_Document) SceneDocument(std::span<const Placed> shapes) {
  Handle(TDocStd_Document) document;
  XCAFApp_Application::GetApplication()->NewDocument("BinXCAF", document);
  const Handle(XCAFDoc_ShapeTool) tool = XCAFDoc_DocumentTool::ShapeTool(document->Main());
  const Handle(XCAFDoc_ColorTool) colors = XCAFDoc_DocumentTool::ColorTool(document->Main());
  // Counts only the shapes that enter the document, so the names have no gaps: a shape, a null and
  // another shape give "shape1" and "shape2".
  int number = 0;
  for (const Placed& placed : shapes) {
    if (!placed.shape || placed.shape->IsNull()) continue;
    const TopoDS_Shape shape = Transformed(Geometry(*placed.shape), placed.world);
    if (shape.IsNull()) continue;
    // With false, a compound is stored as one shape and not split into an assembly, so one name
    // and one colour cover it.
    const TDF_Label label = tool->AddShape(shape, false);
    TDataStd_Name::Set(label,
                       TCollection_ExtendedString(("shape" + std::to_string(++number)).c_str()));
    // The four numbers are taken in the order red, green, blue, alpha.
    const Quantity_ColorRGBA color(
        static_cast<float>(placed.color[0]), static_cast<float>(placed.color[1]),
        static_cast<float>(placed.color[2]), static_cast<float>(placed.color[3]));
    // The general colour holds for surfaces and edges together.
    colors->SetColor(label, color, XCAFDoc_ColorGen);
  }
  return document;
}

}  // namespace

class DocumentFormats final : public Formats {
 public:
  // Lays the text out as flat faces at y = 0 and, for a positive height, sweeps them into solids:
  // height 5 fills y from 0 to 5. A height of zero or less returns the flat faces.
  TopoDS_Shape Text(std::string_view text, const std::string& fontPath, double size,
                    double height) override {
    Font_BRepFont font;
    // The last argument picks the first face of the font file.
    if (!font.Init(NCollection_String(fontPath.c_str()), size, 0)) {
      throw Standard_Failure("the font does not open");
    }
    Font_BRepTextBuilder builder;
    // A string_view need not end in a zero, which the library's string constructor relies on, so
    // the text is copied first.
    const std::string owned(text);
    // The glyphs lie on the xz plane, read from above, and rise along Y.
    const gp_Ax3 placement(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0), gp_Dir(1, 0, 0));
    // With the normal along +Y and the writing direction along +X, the upward direction of the
    // letters is their cross product, -Z.
    const TopoDS_Shape glyphs = builder.Perform(font, NCollection_String(owned.c_str()), placement);
    if (glyphs.IsNull()) throw Standard_Failure("no glyphs");
    if (height <= 0) return glyphs;
    return BRepPrimAPI_MakePrism(glyphs, gp_Vec(0, height, 0)).Shape();
  }

  TopoDS_Shape ReadStep(const std::string& path) override {
    STEPControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) throw Standard_Failure("unreadable");
    // Every root of the file is transferred; OneShape then gives a single shape as it is, several
    // as a compound, and a null shape when nothing was transferred.
    reader.TransferRoots();
    return reader.OneShape();
  }

  TopoDS_Shape ReadIges(const std::string& path) override {
    IGESControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) throw Standard_Failure("unreadable");
    reader.TransferRoots();
    return reader.OneShape();
  }

  bool WriteGltf(std::span<const Placed> shapes, const std::string& path, bool binary,
                 Deflection deflection, const Message_ProgressRange& progress) override;
  bool WriteStep(std::span<const Placed> shapes, const std::string& path,
                 const Message_ProgressRange& progress) override;
  bool WriteIges(std::span<const Placed> shapes, const std::string& path,
                 const Message_ProgressRange& progress) override;
};

bool DocumentFormats::WriteGltf(std::span<const Placed> shapes, const std::string& path,
                                bool binary, Deflection deflection,
                                const Message_ProgressRange& progress) {
  const Handle(TDocStd_Document) document = SceneDocument(shapes);
  TDF_LabelSequence roots;
  XCAFDoc_DocumentTool::ShapeTool(document->Main())->GetFreeShapes(roots);
  // One step for each root and one for the writing: three shapes make four equal steps.
  Message_ProgressScope steps(progress, "glTF", roots.Length() + 1);
  // The glTF writer takes the triangles already stored on the faces and makes none itself, so
  // every root has to be meshed before it runs.
  for (int i = 1; i <= roots.Length(); ++i) {
    if (!Mesh(XCAFDoc_ShapeTool::GetShape(roots.Value(i)), deflection, steps.Next())) return false;
  }
  RWGltf_CafWriter writer(path.c_str(), binary);
  // Each node's placement is written as one 4x4 matrix, not split into translation, rotation and
  // scale.
  writer.SetTransformationFormat(RWGltf_WriterTrsfFormat_Mat4);
  // The scene is Y up already, as glTF wants it.
  writer.ChangeCoordinateSystemConverter().SetInputCoordinateSystem(RWMesh_CoordinateSystem_glTF);
  const TColStd_IndexedDataMapOfStringString info;
  // The break is asked for again after the writing, so that a stopped export is not reported as a
  // success.
  return writer.Perform(document, info, steps.Next()) && !progress.UserBreak();
}

bool DocumentFormats::WriteStep(std::span<const Placed> shapes, const std::string& path,
                                const Message_ProgressRange& progress) {
  STEPCAFControl_Writer writer;
  writer.SetColorMode(true);
  // The transfer works in memory and the path is touched only by Write below, so a stop during the
  // transfer leaves no file behind. The null argument asks for one file and not one for each part.
  if (!writer.Transfer(SceneDocument(shapes), STEPControl_AsIs, nullptr, progress) ||
      progress.UserBreak()) {
    return false;
  }
  return writer.Write(path.c_str()) == IFSelect_RetDone;
}

bool DocumentFormats::WriteIges(std::span<const Placed> shapes, const std::string& path,
                                const Message_ProgressRange& progress) {
  // Solids as solids, so that a reader gets the volume back and not only the faces.
  Interface_Static::SetIVal("write.iges.brep.mode", 1);
  IGESCAFControl_Writer writer;
  writer.SetColorMode(true);
  // The break is looked at before Write, so a stopped transfer creates no file.
  if (!writer.Transfer(SceneDocument(shapes), progress) || progress.UserBreak()) return false;
  return static_cast<bool>(writer.Write(path.c_str()));
}

}  // namespace tovimar::zemoce

// The unmangled, visible name is what dlsym looks up, so it has to stay equal to kFormatsSymbol.
extern "C" __attribute__((visibility("default"))) tovimar::zemoce::Formats* ZemOce_Formats() {
  // Made on the first call and the same object on every later one. It belongs to this module, so
  // callers keep the pointer but must not delete it.
  static tovimar::zemoce::DocumentFormats formats;
  return &formats;
}
