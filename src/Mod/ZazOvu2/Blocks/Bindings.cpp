/*
 * Lets CAD scripts drive the shape builder and the geometry kernel. InstallMethods is the way in:
 * it has CadClasses register the script classes, sets the ZemOce table, whose functions work
 * without the builder, and then sets the global functions, which share one builder and its current
 * node, sketch and channel. A script's call passes through Wrap, which fits its values to the C++
 * parameters; small helpers then settle left-out arguments before the kernel or the builder is
 * called. Shapes reach scripts inside a ShapeHandle, nodes as shared pointers.
 */
#include <numbers>

#include <fmt/format.h>

#include "Mod/ZazOvu2/Blocks/ShapeBuilder.h"
#include "Mod/ZazOvu2/SceneHelper.h"
#include "Mod/ZazOvu2/kernel/CheckedKernel.h"
#include "Mod/ZazOvu2/kernel/Connection.h"
#include "engine/core/Text.h"
#include "engine/data/Encoding.h"
#include "engine/data/TableNotation.h"
#include "engine/fs/Files.h"
#include "engine/fs/Paths.h"
#include "engine/runtime/State.h"
#include "engine/script/Binding.h"

// The shape builder under the names that CAD programs call.

namespace tovimar::zazovu2 {

/// A kernel shape as scripts hold it.
class ShapeHandle final : public Object {
 public:
  // The handle shares the shape with whoever else holds it, such as a node's ShapeModel, so a
  // script can keep it after the node is gone, and a matrix set through one handle shows in the
  // others on the same shape.
  explicit ShapeHandle(ShapePtr shape) : shape_(std::move(shape)) {}
  const ShapePtr& Get() const { return shape_; }

 private:
  ShapePtr shape_;
};

namespace {

using S = std::optional<std::string>;
using N = std::optional<double>;
using NodeArg = std::optional<std::shared_ptr<Node>>;
using NodePtr = std::shared_ptr<Node>;

// Angles from scripts are divided by this to get radians: 90 / 57.2958 is about 1.5708.
constexpr double kDegreesPerRadian = 180 / std::numbers::pi;

// A node argument that was left out and one that is null both become null, which leaves the
// builder a single case to tell apart.
NodePtr Or(const NodeArg& node) { return node.value_or(nullptr); }

// The numbers go out as one flat list in the order of elements. MatrixOf reads them in that same
// order, so a matrix that a script gets and sets again comes back unchanged.
Value MatrixValue(const Matrix4& matrix) {
  List numbers;
  for (double number : matrix.elements) numbers.emplace_back(number);
  return numbers;
}

/// A matrix that a program gives a node or a shape, each of its numbers refused as the kernel,
/// which later applies it, would refuse it.
Matrix4 MatrixOf(std::string_view call, const Value& value) {
  // Numbers that are missing or not numeric keep what a new Matrix4 holds at that place, and
  // numbers past its size are ignored. A list of three thus replaces just the first three
  // elements.
  Matrix4 matrix;
  const List& numbers = value.Items();
  for (std::size_t i = 0; i < matrix.elements.size() && i < numbers.size(); ++i) {
    matrix.elements[i] = numbers[i].ToNumber().value_or(matrix.elements[i]);
    // The message counts from 1, as scripts do: the element at index 2 is "number 3".
    CheckLength(call, fmt::format("number {}", i + 1), matrix.elements[i]);
  }
  return matrix;
}

/// The three numbers of a node's move, scale, pivot or axis, checked in the same way.
void CheckXyz(std::string_view call, double x, double y, double z) {
  CheckLength(call, "x", x);
  CheckLength(call, "y", y);
  CheckLength(call, "z", z);
}

// Turns parsed SVG items into records that a script can look through or change and then pass to
// run_svg_codes, where ItemsOf reads them back. No result at all gives an empty value, while a
// result without items gives an empty list, so a script can tell the two apart.
Value ItemsValue(const std::optional<SvgItems>& items) {
  if (!items) return {};
  List list;
  for (const SvgItem& item : *items) {
    switch (item.type) {
      case SvgItem::Type::Line:
        list.emplace_back(Record{{"type", "line"},
                                 {"out_data", Record{{"from_x", item.fromX},
                                                     {"from_y", item.fromY},
                                                     {"to_x", item.toX},
                                                     {"to_y", item.toY}}}});
        break;
      case SvgItem::Type::BezierCurve: {
        List poles;
        for (const auto& [x, y] : item.poles) poles.emplace_back(List{x, y});
        list.emplace_back(Record{{"type", "bezier_curve"}, {"out_data", std::move(poles)}});
        break;
      }
      case SvgItem::Type::Unknown:
        // The code text is kept, so an item that the parser did not know survives the way through
        // a script and back.
        list.emplace_back(Record{{"type", "unknown"}, {"out_data", item.code}});
        break;
    }
  }
  return list;
}

// Reverses ItemsValue, so the type names and field names here must match those written there. A
// value that is not a list gives no result rather than an empty one, and missing coordinates count
// as 0.
std::optional<SvgItems> ItemsOf(const Value& value) {
  if (!value.IsList()) return std::nullopt;
  SvgItems items;
  for (const Value& entry : value.Items()) {
    const std::string type = entry["type"].TextOr();
    const Value& data = entry["out_data"];
    if (type == "line") {
      items.push_back({.type = SvgItem::Type::Line,
                       .fromX = data["from_x"].ToNumber().value_or(0),
                       .fromY = data["from_y"].ToNumber().value_or(0),
                       .toX = data["to_x"].ToNumber().value_or(0),
                       .toY = data["to_y"].ToNumber().value_or(0)});
    } else if (type == "bezier_curve") {
      SvgItem item{.type = SvgItem::Type::BezierCurve};
      for (const Value& pole : data.Items()) {
        item.poles.emplace_back(pole.At(0).ToNumber().value_or(0),
                                pole.At(1).ToNumber().value_or(0));
      }
      items.push_back(std::move(item));
    } else {
      // Other type names are kept as Unknown instead of dropped, so the items keep their number
      // and order.
      items.push_back({.type = SvgItem::Type::Unknown, .code = data.TextOr()});
    }
  }
  return items;
}

/// The B-spline that programs ask for with poles and a degree: clamped and uniform.
List BSplineValues(const Value& poles, std::optional<int> degree) {
  // The multiplicities must add up to poles + degree + 1. With 5 poles and degree 3 there are 3
  // knots, 0, 0.5 and 1, with multiplicities 4, 1 and 4: 9 in all, as 5 + 3 + 1 requires.
  const int count = static_cast<int>(poles.Items().size());
  int order = degree.value_or(3);
  // A curve needs more poles than its degree, so too few poles lower the degree. 3 poles at degree
  // 3 are drawn with degree 2, with knots 0 and 1 of multiplicity 3 each.
  if (count <= order) order = count - 1;
  // At least two knots, the ends of the curve, also keep the division by knotCount - 1 below from
  // being one by zero.
  const int knotCount = std::max(count - order + 1, 2);
  List weights, knots, multiplicities;
  // Equal weights give each pole the same pull, which makes the curve an ordinary, non-rational
  // B-spline.
  for (int i = 0; i < count; ++i) weights.emplace_back(1.0);
  for (int i = 0; i < knotCount; ++i) {
    knots.emplace_back(static_cast<double>(i) / (knotCount - 1));
    // The end knots are repeated degree + 1 times, which makes the curve start at the first pole
    // and end at the last.
    multiplicities.emplace_back(i == 0 || i == knotCount - 1 ? order + 1 : 1);
  }
  // The variable named order holds the degree. The places in this list carry the meaning, since
  // the values go to GeomBSplineCurveNode without names.
  return {poles, std::move(weights), std::move(knots), std::move(multiplicities), order, false,
          true};
}

// Gives null for an argument that was left out, for a null handle and for a handle without a
// shape, so callers need one test before they use the shape.
ShapePtr ShapeOf(const std::optional<std::shared_ptr<ShapeHandle>>& handle) {
  return handle && *handle ? (*handle)->Get() : nullptr;
}

// A null shape becomes an empty value instead of a handle around nothing, so a script can see from
// the result itself that an operation gave no shape.
Value Handle(ShapePtr shape) {
  if (!shape) return {};
  return Value(std::make_shared<ShapeHandle>(std::move(shape)));
}

// Coordinates that are missing or not numbers count as 0, so {5} is the point (5, 0, 0).
zemoce::Point3 Point(const Value& value) {
  return {value.At(0).ToNumber().value_or(0), value.At(1).ToNumber().value_or(0),
          value.At(2).ToNumber().value_or(0)};
}

// The same reading as Point, in the array form that EdgeChoice takes.
std::array<double, 3> Triple(const Value& value) {
  const zemoce::Point3 p = Point(value);
  return {p.x, p.y, p.z};
}

zemoce::EdgeChoice EdgeChoiceOf(const Value& mask, const Value& normal, const Value& edges) {
  zemoce::EdgeChoice choice{.axisMask = Triple(mask), .planeNormal = Triple(normal)};
  // An entry that is not a number goes in as 0 rather than being skipped, so choice.edges is as
  // long as the script's list.
  for (const Value& edge : edges.Items()) choice.edges.push_back(Pick(edge.ToNumber().value_or(0)));
  return choice;
}

// The ids have gaps, 0 to 4, 8 to 12 and 16 to 19, so they are written out here and can't be
// counted up as in CurveEnum. Scripts see them as ZemOce.Transform_Enum.
constexpr std::pair<std::string_view, int> kTransforms[] = {
    {"ANIMATE_SCALE_UNIT", 0},        {"ANIMATE_SCALE", 1},
    {"ANIMATE_SCALE_X", 2},           {"ANIMATE_SCALE_Y", 3},
    {"ANIMATE_SCALE_Z", 4},           {"ANIMATE_ROTATE", 8},
    {"ANIMATE_TRANSLATE", 9},         {"ANIMATE_TRANSLATE_X", 10},
    {"ANIMATE_TRANSLATE_Y", 11},      {"ANIMATE_TRANSLATE_Z", 12},
    {"ANIMATE_ROTATE_TRANSLATE", 16}, {"ANIMATE_SCALE_ROTATE_TRANSLATE", 17},
    {"ANIMATE_SCALE_TRANSLATE", 18},  {"ANIMATE_SCALE_ROTATE", 19},
};

/// The easing families each take four numbers: in, out, in-out, out-in.
Record CurveEnum() {
  Record curves;
  // The codes come from the order of the names: BEZIER is 0, LINEAR 4 and STEP 6. A name added in
  // the middle would shift those after it, and the 4 and 6 in Animation.cpp would no longer fit.
  int code = 0;
  for (const char* name : {"BEZIER", "BSPLINE", "FLAT", "HERMITE", "LINEAR", "SMOOTH", "STEP"}) {
    curves.Set(name, code++);
  }
  // The families go on from 7: QUADRATIC_IN is 7, QUADRATIC_OUT_IN 10, CUBIC_IN 11, and
  // BOUNCE_OUT_IN ends the table at 46.
  for (const char* family : {"QUADRATIC", "CUBIC", "QUARTIC", "QUINTIC", "SINE", "EXPONENTIAL",
                             "CIRCULAR", "ELASTIC", "OVERSHOOT", "BOUNCE"}) {
    for (const char* way : {"_IN", "_OUT", "_IN_OUT", "_OUT_IN"}) {
      curves.Set(std::string(family) + way, code++);
    }
  }
  return curves;
}

/// A text tag of a node, for the tag accessors.
std::string TagText(const Value& value) {
  // A string is stored as it is, without the quotes that table notation would put round it; other
  // values, such as a matrix, are written in that notation.
  return value.IsString() ? *value.AsString() : notation::Write(value);
}

}  // namespace

/// The kernel's table, `ZemOce`: its free functions, its classes' makers, its enumerations and the
/// extensions that write a scene as JSON or Kelvo and keep text tags on nodes.
Value MakeZemOceTable() {
  using script::Wrap;
  using Shape = std::optional<std::shared_ptr<ShapeHandle>>;
  const auto table = script::Table::New();
  const auto set = [&](std::string_view name, Value value) { table->Set(Value(name), value); };
  // The kernel is looked up at each call and not kept when the table is made, so a function works
  // with whichever kernel is current when the script calls it.
  const auto kernel = []() -> zemoce::Kernel& { return CurrentKernel(); };
  const auto boolean = [&](std::string_view name, zemoce::Kernel::Op op) {
    set(name, Wrap([kernel, op](Shape a, Shape b) -> Value {
          const ShapePtr first = ShapeOf(a), second = ShapeOf(b);
          // With one operand missing there is no result, not even for a union, where the other
          // shape might be expected back.
          if (!first || !second) return {};
          return Handle(kernel().Boolean(op, *first, *second));
        }));
  };
  boolean("union", zemoce::Kernel::Op::Union);
  boolean("difference", zemoce::Kernel::Op::Difference);
  boolean("intersection", zemoce::Kernel::Op::Intersection);
  // Both names share one body. The flag is copied into each closure, so it keeps its value after
  // the loop has moved on.
  for (const bool chamfer : {false, true}) {
    set(chamfer ? "chamfer" : "fillet",
        Wrap([kernel, chamfer](Shape shape, double radius, Value mask, Value normal, Value,
                               Value edges) -> Value {
          const ShapePtr solid = ShapeOf(shape);
          if (!solid) return {};
          const auto choice = EdgeChoiceOf(mask, normal, edges);
          return Handle(chamfer ? kernel().Chamfer(*solid, radius, choice)
                                : kernel().Fillet(*solid, radius, choice));
        }));
  }
  set("extrude", Wrap([kernel](Shape shape, double height) -> Value {
        const ShapePtr solid = ShapeOf(shape);
        return solid ? Handle(kernel().Extrude(*solid, height)) : Value();
      }));
  set("extrudeShape", Wrap([kernel](Shape shape, double length, bool check, double x, double y,
                                    double z, bool solid) -> Value {
        const ShapePtr profile = ShapeOf(shape);
        return profile ? Handle(kernel().ExtrudeShape(*profile, length, check, {x, y, z}, solid))
                       : Value();
      }));
  set("revolve", Wrap([kernel](Shape shape, double x, double y, double z, double angle) -> Value {
        const ShapePtr profile = ShapeOf(shape);
        return profile ? Handle(kernel().Revolve(*profile, {x, y, z}, angle)) : Value();
      }));
  set("mirror", Wrap([kernel](Shape shape, Value point, Value normal) -> Value {
        const ShapePtr solid = ShapeOf(shape);
        return solid ? Handle(kernel().Mirror(*solid, Point(point), Point(normal))) : Value();
      }));
  set("import", Wrap([kernel](std::string text) { return Handle(kernel().ImportBrep(text)); }));
  set("importStlBuffer",
      Wrap([kernel](std::string data, std::optional<std::size_t> length, bool swapYZ) {
        // A length greater than the data is harmless, as substr stops at the end; without a length
        // the whole string is read.
        return Handle(kernel().ImportStlBuffer(
            std::string_view(data).substr(0, length.value_or(data.size())), swapYZ));
      }));
  set("deflection", Wrap([](double liner, double angular) {
        // Both numbers are checked before either is stored, so a refused one leaves the earlier
        // settings whole. The global function "deflection" is a different one: it goes to the
        // builder.
        CheckLength("deflection", "the linear deflection", liner);
        CheckLength("deflection", "the angular deflection", angular);
        Use<MeshingSettings>().deflection = {.linear = liner, .angular = angular};
      }));
  set("TopoExplorer_findAllToposToString",
      Wrap([kernel](Shape shape, Value kinds, std::optional<double> line,
                    std::optional<double> angular) {
        const ShapePtr solid = ShapeOf(shape);
        std::vector<std::string> names;
        // The list keeps an entry for each kind, with non-text kinds read through TextOr, and the
        // order the script gave.
        for (const Value& kind : kinds.Items()) names.push_back(kind.TextOr());
        // Without a shape the answer is an empty string and not an empty value, so a script always
        // gets text here. Deflections that are left out are 0.5.
        return solid ? kernel().TopoExplorerFindAllToposToString(
                           *solid, names, {line.value_or(0.5), angular.value_or(0.5)})
                     : std::string();
      }));
  set("TopoOperation_onRun",
      Wrap([kernel](std::string action, Shape shape, std::string input) -> Value {
        const ShapePtr solid = ShapeOf(shape);
        return solid ? Handle(kernel().TopoOperationOnRun(action, *solid, input)) : Value();
      }));
  // The kernel is ready by the time a program runs.
  set("StaticInit", Wrap([](Value callback) { callback.Call(); }));

  // Primitive makers, with the kernel's defaults.
  set("cube",
      Wrap([kernel](std::optional<double> x, std::optional<double> y, std::optional<double> z) {
        // Sizes are filled in one by one: cube(5) here is a 5 x 10 x 10 box. The global "cube"
        // differs, since it takes an op first and uses its one size for all three sides.
        return Handle(kernel().Box(x.value_or(10), y.value_or(10), z.value_or(10)));
      }));
  set("cylinder",
      Wrap([kernel](std::optional<double> r, std::optional<double> h, std::optional<double> a) {
        return Handle(kernel().Cylinder(r.value_or(2), h.value_or(10), a.value_or(360)));
      }));
  set("sphere", Wrap([kernel](std::optional<double> r, std::optional<double> a1,
                              std::optional<double> a2, std::optional<double> a3) {
        return Handle(
            kernel().Sphere(r.value_or(5), a1.value_or(-90), a2.value_or(90), a3.value_or(360)));
      }));
  set("cone", Wrap([kernel](std::optional<double> r1, std::optional<double> r2,
                            std::optional<double> h, std::optional<double> a) {
        return Handle(
            kernel().Cone(r1.value_or(2), r2.value_or(4), h.value_or(10), a.value_or(360)));
      }));
  set("torus", Wrap([kernel](std::optional<double> r1, std::optional<double> r2) {
        // A script chooses the two radii; the angles are fixed to a full ring. The builder's
        // "_torus" is the one that takes angles.
        return Handle(kernel().Torus(r1.value_or(10), r2.value_or(2), -180, 180, 360));
      }));
  set("prism",
      Wrap([kernel](std::optional<int> sides, std::optional<double> r, std::optional<double> h) {
        return Handle(kernel().Prism(sides.value_or(6), r.value_or(2), h.value_or(10)));
      }));
  set("wedge", Wrap([kernel](Args v) {
        // The defaults by place. An argument that is missing or not a number keeps the default of
        // its own place, so a script can change one value and leave the others.
        std::array<double, 10> values{0, 0, 0, 0, 0, 10, 10, 10, 10, 0};
        for (std::size_t i = 0; i < values.size(); ++i)
          values[i] = v[i].ToNumber().value_or(values[i]);
        return Handle(kernel().Wedge(values));
      }));
  set("ellipsoid",
      Wrap([kernel](std::optional<double> ry, std::optional<double> rx, std::optional<double> rz) {
        // The first argument is ry and not rx, and the defaults follow that order: ry 3, rx 2, rz
        // 1.
        return Handle(
            kernel().Ellipsoid(ry.value_or(3), rx.value_or(2), rz.value_or(1), -90, 90, 360));
      }));

  // The classes, each with its `create`.
  for (const std::string& name : ShapeNodeClassNames()) {
    set(name, Record{{"create", Wrap([name](std::optional<std::string> id) -> NodePtr {
                        // The name is captured by value because the loop's list of names is gone
                        // by the time a script calls create.
                        auto node = CreateShapeNodeOfClass(name);
                        // Without an id the node keeps the one it was made with. The plain Node,
                        // Joint and Scene below are instead given an empty id.
                        if (node && id) node->SetId(*id);
                        return node;
                      })}});
  }
  set("Node", Record{{"create", Wrap([](std::optional<std::string> id) {
                        return std::make_shared<Node>(id.value_or(""));
                      })}});
  set("Joint", Record{{"create", Wrap([](std::optional<std::string> id) {
                         return std::make_shared<Joint>(id.value_or(""));
                       })}});
  set("Scene", Record{{"create", Wrap([](std::optional<std::string> id) {
                         return std::make_shared<Scene>(id.value_or(""));
                       })}});
  set("ShapeModel", Record{{"create", Wrap([] { return std::make_shared<ShapeModel>(); })}});
  set("MeshSkin", Record{{"create", Wrap([] { return std::make_shared<MeshSkin>(); })}});

  // Extensions.
  Record transforms;
  for (const auto& [name, id] : kTransforms) transforms.Set(name, id);
  set("Transform_Enum", transforms);
  set("Curve_Enum", CurveEnum());
  // The table keeps the last export's text, so these take it as their first argument, fixed in the
  // script heap, where a cycle through it can be collected.
  const auto exportScene = [](script::Table& self, const std::shared_ptr<Scene>& scene) -> Value {
    // The old text is cleared before the export starts, so a missing scene or a failed export
    // can't leave the text of an earlier scene to be taken for the new one.
    self.Set("export_scene_value", Value());
    if (!scene) return {};
    std::string text = scene->ToGltfString();
    self.Set("export_scene_value", text);
    return text;
  };
  const Value self(table);
  set("export", script::Partial(Wrap([exportScene](std::shared_ptr<script::Table> t,
                                                   std::optional<std::shared_ptr<Scene>> scene) {
                                  return exportScene(*t, scene.value_or(nullptr));
                                }),
                                self));
  set("exportSingleShape", script::Partial(Wrap([](std::shared_ptr<script::Table> t, Shape shape,
                                                   Value position, Value color) -> Value {
                                             const ShapePtr solid = ShapeOf(shape);
                                             // Leaves export_scene_value as it was, unlike
                                             // "export", which clears it even when there is no
                                             // scene.
                                             if (!solid) return {};
                                             std::string text = SceneHelper::ExportSingleShape(
                                                 solid, Point(position),
                                                 ShapeBuilder::PartsOf(color, {1, 0, 0, 1}));
                                             t->Set("export_scene_value", text);
                                             return text;
                                           }),
                                           self));
  set("exportToKelvo", Wrap([](std::optional<std::shared_ptr<Scene>> scene) -> Value {
        // No scene answers false, while a missing template or a body that can't be decoded answers
        // with an empty value.
        if (!scene || !*scene) return false;
        // The template is read afresh at each call.
        const auto path = fs::FindResource(SceneHelper::kKelvoTemplate);
        const std::string head = path ? fs::ReadFile(*path).ValueOr({}) : std::string();
        // ToKelvo gives base64 text, so it is decoded first: the template's bytes and the scene's
        // bytes can then simply be joined, template first.
        const auto body = base64::Decode((*scene)->ToKelvo(0));
        if (head.empty() || !body) return {};
        return head + *body;
      }));
  struct Tag {
    std::string_view get, set, tag;
  };
  // Each row makes a setter and a getter over one tag name, so the pair can't drift apart. The
  // setters take other values than text too, but the getters give back the stored tag as text.
  for (const Tag tag :
       {Tag{"_getOp", "_setOp", "_op"}, Tag{"_getBooleanOp", "_setBooleanOp", "_boolean_op"},
        Tag{"_getOpWorldMatrix", "_setOpWorldMatrix", "_op_world_matrix"}}) {
    const std::string name(tag.tag);
    set(tag.set, Wrap([name](std::shared_ptr<Node> node, Value value) {
          node->SetTag(name, TagText(value));
        }));
    set(tag.get, Wrap([name](std::shared_ptr<Node> node) { return node->GetTag(name); }));
  }
  set("_setColor", Wrap([](std::shared_ptr<Node> node, Value color) {
        // A tag holds text, so the colour list is written in table notation, and _getColor parses
        // it back into a list.
        node->SetTag("_color", notation::Write(color));
      }));
  set("_getColor", Wrap([](std::shared_ptr<Node> node) -> Value {
        const auto text = node->GetTag("_color");
        if (!text) return {};
        // Text that does not parse, for instance a tag set by hand through setTag, gives an empty
        // value instead of an error.
        return notation::Parse(*text).ValueOr({});
      }));
  return Value(table);
}

// Registers the classes that scripts may hold. A derived class names its base as the second type
// and comes after it, Node before ShapeNode and ShapeNode before PrimitiveNode, CurveNode and
// SketchNode, so keep that order when adding one. Methods that need checked numbers, defaults or
// lists go through a lambda; the others bind the C++ method directly.
CadClasses::CadClasses() {
  script::Class<ShapeHandle>("ZEM_TopoDS_Shape")
      .Method("IsNull", [](ShapeHandle& s) { return !s.Get() || s.Get()->IsNull(); })
      .Method("clone",
              [](ShapeHandle& s) { return std::make_shared<ShapeHandle>(s.Get()->Clone()); })
      .Method("getMatrix",
              [](ShapeHandle& s) { return MatrixValue(Matrix4{s.Get()->GetMatrix()}); })
      .Method("setMatrix", [](ShapeHandle& s,
                              Value m) { s.Get()->SetMatrix(MatrixOf("setMatrix", m).elements); })
      .Method("getBndBox",
              [](ShapeHandle& s) {
                const auto box = s.Get()->BoundingBox();
                return Value(List{box[0], box[1], box[2], box[3], box[4], box[5]});
              })
      .Method("getEdgeCount", [](ShapeHandle& s) { return s.Get()->EdgeCount(); })
      .Method("export", [](ShapeHandle& s) { return s.Get()->ToBrep(); });
  script::Class<Node>("Node")
      .Method("getId", &Node::GetId)
      .Method("setId", [](Node& n, std::string id) { n.SetId(std::move(id)); })
      .Method("getTypeName", &Node::GetTypeName)
      .Method("getParent", &Node::GetParent)
      .Method("addChild", [](Node& n, std::shared_ptr<Node> c) { n.AddChild(c); })
      .Method("removeChild", [](Node& n, std::shared_ptr<Node> c) { n.RemoveChild(c); })
      .Method("removeAllChildren", &Node::RemoveAllChildren)
      .Method("getFirstChild", &Node::GetFirstChild)
      .Method("getNextSibling", &Node::GetNextSibling)
      .Method("getChildCount", &Node::GetChildCount)
      .Method("findNode", [](Node& n, std::string id) { return n.FindNode(id); })
      .Method("clone", &Node::Clone)
      .Method("translate",
              [](Node& n, double x, double y, double z) {
                // The check comes before the change, so a refused number does not reach the node.
                // The setters below keep the same order, and pass their own name so that the
                // message tells which call was wrong.
                CheckXyz("translate", x, y, z);
                n.Translate(x, y, z);
              })
      .Method("setTranslation",
              [](Node& n, double x, double y, double z) {
                CheckXyz("setTranslation", x, y, z);
                n.SetTranslation(x, y, z);
              })
      .Method("setScale",
              [](Node& n, double x, double y, double z) {
                CheckXyz("setScale", x, y, z);
                n.SetScale(x, y, z);
              })
      // Axis and angle in radians; quaternions as {x, y, z, w}.
      .Method("setRotation",
              [](Node& n, double x, double y, double z, double angle) {
                CheckXyz("setRotation", x, y, z);
                CheckLength("setRotation", "angle", angle);
                n.SetRotation({x, y, z}, angle);
              })
      .Method("setRotationQuaternion",
              [](Node& n, Value q) {
                // w counts as 1 when it is missing and the others as 0, so an empty list means no
                // rotation.
                const math::Quaternion turn{
                    q.At(0).ToNumber().value_or(0), q.At(1).ToNumber().value_or(0),
                    q.At(2).ToNumber().value_or(0), q.At(3).ToNumber().value_or(1)};
                CheckXyz("setRotationQuaternion", turn.x, turn.y, turn.z);
                CheckLength("setRotationQuaternion", "w", turn.w);
                n.SetRotationQuaternion(turn);
              })
      .Method("getRotationQuaternion",
              [](Node& n) {
                const math::Quaternion q = n.GetRotationQuaternion();
                // The order is x, y, z, w, the one that setRotationQuaternion reads, so the result
                // can be passed straight to another node.
                return Value(List{q.x, q.y, q.z, q.w});
              })
      .Method("getRotationMatrix", [](Node& n) { return MatrixValue(n.GetRotationMatrix()); })
      .Method("setRotationMatrix",
              [](Node& n, Value m) { n.SetRotationMatrix(MatrixOf("setRotationMatrix", m)); })
      .Method("setLocalPivot",
              [](Node& n, double x, double y, double z) {
                CheckXyz("setLocalPivot", x, y, z);
                n.SetLocalPivot({x, y, z});
              })
      .Method("getLocalPivot",
              [](Node& n) {
                const math::Vec3 p = n.GetLocalPivot();
                return Value(List{p.x, p.y, p.z});
              })
      .Method("setLocalPivotMatrix",
              [](Node& n, Value m) { n.SetLocalPivotMatrix(MatrixOf("setLocalPivotMatrix", m)); })
      .Method("getLocalPivotMatrix", [](Node& n) { return MatrixValue(n.GetLocalPivotMatrix()); })
      .Method("getLocalMatrix", [](Node& n) { return MatrixValue(n.GetLocalMatrix()); })
      .Method("getWorldMatrix", [](Node& n) { return MatrixValue(n.GetWorldMatrix()); })
      .Method("setMatrix", [](Node& n, Value m) { n.SetMatrix(MatrixOf("setMatrix", m)); })
      .Method("setTag", [](Node& n, std::string k, std::string v) { n.SetTag(k, std::move(v)); })
      .Method("getTag", [](Node& n, std::string k) { return n.GetTag(k); })
      .Method("hasTag", [](Node& n, std::string k) { return n.HasTag(k); })
      .Method("setOpEnabled", [](Node& n, bool on) { n.SetOpEnabled(on); })
      .Method("getOpEnabled", &Node::GetOpEnabled)
      .Method("getDrawable", &Node::GetDrawable)
      .Method("setDrawable",
              [](Node& n, std::optional<std::shared_ptr<ShapeModel>> model) {
                // Calling this without a model takes the drawable off the node.
                n.SetDrawable(model.value_or(nullptr));
              })
      // The node's own list of values, which a runner may gather on it.
      .Method("_pushActionParam",
              [](Node& n, Value value) {
                Value list = n.Fields()["action_params_"];
                list.Push(std::move(value));
                // The grown list is put back under the same key, the one that _popAllActionParams
                // erases, so a runner starts afresh after taking the values.
                n.Fields().Set("action_params_", std::move(list));
              })
      .Method("_popAllActionParams", [](Node& n) { return n.Fields().Erase("action_params_"); })
      .Method("getEdgeCount",
              [](Node& n) {
                const auto& d = n.GetDrawable();
                // A node without a drawable, or with one that has no shape yet, counts 0 edges, so
                // scripts can ask this of group nodes too.
                return d && d->GetShape() ? d->GetShape()->EdgeCount() : 0;
              })
      .Method("getShape", [](Node& n) -> std::shared_ptr<ShapeHandle> {
        const auto& d = n.GetDrawable();
        if (!d || !d->GetShape()) return nullptr;
        // Each call makes a new handle on the same shape. Two handles from one node are separate
        // objects for a script, though a change through one is seen through the other.
        return std::make_shared<ShapeHandle>(d->GetShape());
      });
  script::Class<ShapeNode, Node>("ShapeNode")
      .Method("getOp", &ShapeNode::GetOp)
      .Method("setOp", [](ShapeNode& n, std::string op) { n.SetOp(std::move(op)); })
      .Method("getColor",
              [](ShapeNode& n) -> Value {
                // No colour of its own gives an empty value, which a script can tell from a node
                // coloured white.
                if (!n.GetColor()) return {};
                const Rgba& c = *n.GetColor();
                return List{c[0], c[1], c[2], c[3]};
              })
      .Method("setColor", [](ShapeNode& n, Value c) {
        n.SetColor(ShapeBuilder::PartsOf(c, {1, 1, 1, 1}));
      });
  script::Class<PrimitiveNode, ShapeNode>("PrimitiveNode")
      .Method("setValue", [](PrimitiveNode& n, Args values) {
        n.SetValue(script::Copy(Value(values.ToList())).Items());
      });
  script::Class<CurveNode, ShapeNode>("CurveNode")
      .Method("setValue",
              [](CurveNode& n, Args values) {
                n.SetValue(script::Copy(Value(values.ToList())).Items());
              })
      .Method("attachGeometry", &CurveNode::AttachGeometry);
  script::Class<SketchNode, ShapeNode>("SketchNode")
      .Method("setPlane", [](SketchNode& n, std::string plane) { n.SetPlane(std::move(plane)); })
      .Method("getPlane", &SketchNode::GetPlane)
      .Method("toShape", [](SketchNode& n) -> std::shared_ptr<ShapeHandle> {
        ShapePtr shape = n.ToShape();
        // A sketch that yields no shape gives null, so scripts must test the result before calling
        // methods on it.
        return shape ? std::make_shared<ShapeHandle>(std::move(shape)) : nullptr;
      });
  script::Class<Joint, Node>("Joint");
  script::Class<MeshSkin>("MeshSkin")
      .Method("setJointCount", &MeshSkin::SetJointCount)
      .Method("getJointCount", &MeshSkin::GetJointCount)
      .Method("setJoint", [](MeshSkin& s, std::shared_ptr<Joint> j, int i) { s.SetJoint(j, i); })
      .Method("getJoint", &MeshSkin::GetJoint)
      .Method("getJointIndex", &MeshSkin::GetJointIndex);
  script::Class<ShapeModel>("ShapeModel")
      .Method("getShape",
              [](ShapeModel& m) -> std::shared_ptr<ShapeHandle> {
                return m.GetShape() ? std::make_shared<ShapeHandle>(m.GetShape()) : nullptr;
              })
      .Method("setShape",
              [](ShapeModel& m, std::shared_ptr<ShapeHandle> shape) { m.SetShape(shape->Get()); })
      .Method("getNode", &ShapeModel::GetNode)
      .Method("getSkin", &ShapeModel::GetSkin)
      .Method("setSkin",
              [](ShapeModel& m, std::shared_ptr<MeshSkin> skin) { m.SetSkin(std::move(skin)); });
  script::Class<Scene>("Scene")
      .Method("addNode",
              [](Scene& s, std::optional<std::string> id) { return s.AddNode(id.value_or("")); })
      .Method("getFirstNode", &Scene::GetFirstNode)
      .Method("getId", &Scene::GetId)
      .Method("toStl_String", &Scene::ToStlString)
      .Method("toGltf_String", &Scene::ToGltfString)
      .Method("toJson", &Scene::ToGltfString)
      .Method("toKelvo",
              [](Scene& s, std::optional<int> limit) { return s.ToKelvo(limit.value_or(0)); })
      .Index([](Scene& s, const Value& key) { return s.fields[key.TextOr()]; })
      .NewIndex([](Scene& s, const Value& key, const Value& value) {
        // Fields that a script sets on a scene land in this record under the key's text, and the
        // Index function above reads from the same record, so they last as long as the scene.
        s.fields.Set(key.TextOr(), script::Copy(value));
      });
}

// Fills a run's globals. The names are what CAD programs are written against, so they are kept as
// they are, odd spellings included. The builder must not be null, since the functions call it
// without a test.
void InstallMethods(const std::shared_ptr<ShapeBuilder>& builder, script::Table& globals) {
  // This comes first, so the classes are known before a script can be handed a node, a scene or a
  // shape.
  Use<CadClasses>();
  // The raw pointer only shortens the calls. It stays valid because each closure that uses it also
  // captures the shared pointer below; a new function must capture both.
  ShapeBuilder* b = builder.get();
  const auto set = [&](std::string_view name, Value function) {
    globals.Set(Value(name), function);
  };
  using script::Wrap;
  // Each function keeps the builder alive, so the run's globals own it.
  const std::shared_ptr<ShapeBuilder> keep = builder;

  set("ZemOce", MakeZemOceTable());
  set("default_red_color", List{1, 0, 0, 1});
  set("Precision_Confusion", 0.0000001);
  set("runningNodeTypes", List{"pushStage", "pushNode", "createNode"});

  // State, scene and node stack.
  set("create", Wrap([keep, b] { b->Create(); }));
  set("setScene", Wrap([keep, b](std::shared_ptr<Scene> s) { b->SetScene(std::move(s)); }));
  set("getScene", Wrap([keep, b] { return b->GetScene(); }));
  set("getRootNode", Wrap([keep, b] { return b->GetRootNode(); }));
  set("getCurNode", Wrap([keep, b] { return b->GetCurNode(); }));
  set("getSelectedNode", Wrap([keep, b] { return b->GetSelectedNode(); }));
  set("getCurStage", Wrap([keep, b] { return b->GetCurStage(); }));
  set("generateId", Wrap([] { return ShapeBuilder::GenerateId(); }));
  set("isEmpty", Wrap([](Value v) { return ShapeBuilder::IsEmpty(v); }));
  set("getBoolean", Wrap([](Value v) { return ShapeBuilder::GetBoolean(v); }));
  set("converColorToRGBA", Wrap([keep, b](Value c) { return b->ConverColorToRGBA(c); }));
  set("pushStage", Wrap([keep, b](S op, S name, Value color, Value on) {
        // The colour and the on flag reach here as the script wrote them, and ColorOf and IsOn
        // turn them into what the builder takes. The other node makers follow the same pattern.
        return b->PushStage(op, name, ShapeBuilder::ColorOf(color), ShapeBuilder::IsOn(on));
      }));
  set("popStage", Wrap([keep, b] { b->PopStage(); }));
  set("pushNode", Wrap([keep, b](S op, S name, Value color, Value on) {
        return b->PushNode(op, name, ShapeBuilder::ColorOf(color), ShapeBuilder::IsOn(on));
      }));
  set("popNode", Wrap([keep, b] { b->PopNode(); }));
  set("createNode", Wrap([keep, b](S name, Value color, Value on) {
        return b->CreateNode(name, ShapeBuilder::ColorOf(color), ShapeBuilder::IsOn(on));
      }));
  set("addShapeNode", Wrap([keep, b](NodeArg n, S op, Value color) {
        return b->AddShapeNode(Or(n), op, ShapeBuilder::ColorOf(color));
      }));
  set("getNode", Wrap([keep, b](S name) { return b->GetNode(name); }));
  set("getChildCount", Wrap([keep, b](S name) { return b->GetChildCount(name); }));
  set("cloneNode", Wrap([keep, b](S op, Value color) {
        return b->CloneNode(op, ShapeBuilder::ColorOf(color));
      }));
  set("cloneNodeByName", Wrap([keep, b](S op, S name, Value color) {
        return b->CloneNodeByName(op, name, ShapeBuilder::ColorOf(color));
      }));
  set("_cloneNode", Wrap([keep, b](NodeArg n, S op, Value color) {
        return b->CloneNodeObject(Or(n), op, ShapeBuilder::ColorOf(color));
      }));
  set("deleteNode", Wrap([keep, b](S name) { b->DeleteNode(name); }));
  set("deflection", Wrap([keep, b](N liner, N angular) { b->Deflection(liner, angular); }));
  set("setMaxTrianglesCnt", Wrap([keep, b](N count) { b->SetMaxTrianglesCnt(count); }));
  set("getEdgeCount", Wrap([keep, b] { return b->GetEdgeCount(); }));

  // Primitives: the op, the sizes, then the colour.
  const auto primitive = [&](std::string_view name, std::string_view type, auto values) {
    set(name, Wrap([keep, b, type, values](S op, Args rest) {
          // Here values is one of the readers below: it splits the arguments after the op into the
          // node's list and the colour. As the op is already taken off, rest[0] is the script's
          // second argument. The type is captured as a view, so it must be a literal or other text
          // that outlives the closure.
          auto [list, color] = values(rest);
          return b->Primitive(type, op, std::move(list), ShapeBuilder::ColorOf(color));
        }));
  };
  // Reads the sizes in order and the colour after them.
  const auto sizes = [](std::size_t count) {
    // In box("union", 1, 2, 3, "#ff0000") the sizes are rest[0] to rest[2] and the colour is
    // rest[3]. The list gets its full count of entries even if the script gives fewer, so the
    // places after a gap keep their meaning.
    return [count](Args rest) {
      List list;
      for (std::size_t i = 0; i < count; ++i) list.push_back(script::Copy(rest[i]));
      return std::pair(std::move(list), script::Copy(rest[count]));
    };
  };
  const auto withFull = [](std::size_t count, double angle) {
    return [count, angle](Args rest) {
      List list;
      for (std::size_t i = 0; i < count; ++i) list.push_back(script::Copy(rest[i]));
      // The angle goes in after the script's sizes: cylinder with 2 and 10 gives {2, 10, 360}. The
      // colour is still looked for at rest[count], as the script did not write the angle.
      list.emplace_back(angle);
      return std::pair(std::move(list), script::Copy(rest[count]));
    };
  };
  // Sizes, then the count of edges, the edges and their values, then the colour.
  const auto rounded = [](std::size_t count, std::optional<double> angle) {
    return [count, angle](Args rest) {
      List list;
      for (std::size_t i = 0; i < count; ++i) list.push_back(script::Copy(rest[i]));
      // The angle belongs between the sizes and the edge count. cylinder_fillet thus gives {size,
      // size, 360, count, edges, values}, and box_fillet, which has no angle, {size, size, size,
      // count, edges, values}.
      if (angle) list.emplace_back(*angle);
      const Value edges = script::Copy(rest[count]);
      // The count is taken from the list itself, so it can't disagree with it. For edges {5, 7}
      // the entries are 2, {5, 7} and then the values. A single number instead of a list has no
      // items to count.
      list.emplace_back(static_cast<std::int64_t>(edges.Items().size()));
      list.push_back(edges);
      list.push_back(script::Copy(rest[count + 1]));
      return std::pair(std::move(list), script::Copy(rest[count + 2]));
    };
  };
  primitive("cube", "ShapeNodeBox", [](Args rest) {
    const Value size = script::Copy(rest[0]);
    // One size serves all three sides, so the colour comes right after it: size 5 gives {5, 5, 5}.
    return std::pair(List{size, size, size}, script::Copy(rest[1]));
  });
  primitive("box", "ShapeNodeBox", sizes(3));
  primitive("box_fillet", "ShapeNodeFilletBox", rounded(3, std::nullopt));
  primitive("box_chamfer", "ShapeNodeChamferBox", rounded(3, std::nullopt));
  // The names with an underscore take the complete list from the script, angles included; the
  // plain names beside them fill in a full turn.
  primitive("_cylinder", "ShapeNodeCylinder", sizes(3));
  primitive("cylinder", "ShapeNodeCylinder", withFull(2, 360));
  primitive("cylinder_fillet", "ShapeNodeFilletCylinder", rounded(2, 360));
  primitive("cylinder_chamfer", "ShapeNodeChamferCylinder", rounded(2, 360));
  primitive("_sphere", "ShapeNodeSphere", sizes(4));
  primitive("sphere", "ShapeNodeSphere", [](Args rest) {
    // The script gives just the radius; the angles from -90 to 90 and the turn of 360 make the
    // whole ball.
    return std::pair(List{script::Copy(rest[0]), -90, 90, 360}, script::Copy(rest[1]));
  });
  primitive("_cone", "ShapeNodeCone", sizes(4));
  primitive("cone", "ShapeNodeCone", withFull(3, 360));
  primitive("cone_fillet", "ShapeNodeFilletCone", rounded(3, 360));
  primitive("cone_chamfer", "ShapeNodeChamferCone", rounded(3, 360));
  primitive("_torus", "ShapeNodeTorus", sizes(5));
  primitive("torus", "ShapeNodeTorus", [](Args rest) {
    return std::pair(List{script::Copy(rest[0]), script::Copy(rest[1]), -180, 180, 360},
                     script::Copy(rest[2]));
  });
  primitive("prism", "ShapeNodePrism", sizes(3));
  primitive("wedge_full", "ShapeNodeWedge", sizes(10));
  primitive("_wedge", "ShapeNodeWedge", sizes(10));
  primitive("wedge", "ShapeNodeWedge", [](Args rest) {
    const Value x = script::Copy(rest[0]), z = script::Copy(rest[1]), h = script::Copy(rest[2]);
    // The script's order is x, z, h, but the node's list has h before z. Read like the trapezoid's
    // list below, the top is x wide and 0 deep, so the body slopes up to an edge, like a ramp.
    return std::pair(List{0, 0, 0, 0, 0, x, h, z, x, 0}, script::Copy(rest[3]));
  });
  primitive("trapezoid", "ShapeNodeWedge", [](Args rest) {
    const double topW = rest[0].ToNumber().value_or(0), bottomW = rest[1].ToNumber().value_or(0);
    const double hight = rest[2].ToNumber().value_or(0), depth = rest[3].ToNumber().value_or(0);
    // This centres the top over the bottom. With topW 4 and bottomW 10, d is 3 and the top runs
    // from 3 to 7 above a bottom from 0 to 10. A top wider than the bottom makes d negative, and
    // it then juts out equally on both sides.
    const double d = (bottomW - topW) / 2;
    // The fourth and ninth numbers bound the top in width, the fifth and tenth in depth, so the
    // top is as deep as the bottom and just the two sides lean.
    return std::pair(List{0, 0, 0, d, 0, bottomW, hight, depth, d + topW, depth},
                     script::Copy(rest[4]));
  });
  primitive("_ellipsoid", "ShapeNodeEllipsoid", sizes(6));
  // The third radius goes first in the node's list: 1, 2, 3 from a script become {3, 1, 2, -90,
  // 90, 360}. "_ellipsoid" passes its numbers on unshuffled, so the two take the radii in
  // different orders.
  primitive("ellipsoid", "ShapeNodeEllipsoid", [](Args rest) {
    return std::pair(
        List{script::Copy(rest[2]), script::Copy(rest[0]), script::Copy(rest[1]), -90, 90, 360},
        script::Copy(rest[3]));
  });
  primitive("line", "ShapeNodeLine", sizes(6));
  primitive("plane", "ShapeNodePlane", sizes(2));
  primitive("circle", "ShapeNodeCircle", sizes(3));
  primitive("ellipse", "ShapeNodeEllipse", sizes(4));
  primitive("regularPolygon", "ShapeNodeRegularPolygon", sizes(2));
  primitive("polygon", "ShapeNodePolygon", sizes(1));
  set("createFromBrep", Wrap([keep, b](S op, S brep, Value color) {
        return b->CreateFromBrep(op, brep, ShapeBuilder::ColorOf(color));
      }));
  set("createFromBrep_test", Wrap([keep, b](S op, Value color) {
        return b->CreateFromBrepTest(op, ShapeBuilder::ColorOf(color));
      }));
  set("text3d", Wrap([keep, b](S op, Value text, Value font, N size, N height, Value color) {
        return b->Text3d(op, text, font, size, height, ShapeBuilder::ColorOf(color));
      }));
  set("importStl", Wrap([keep, b](Args a) {
        // The one-argument form of the STL dialog: the name as typed, which the exporter gave
        // ".stl" when it had no extension.
        if (a.size() == 1 && a[0].IsString()) {
          std::string name = *a[0].AsString();
          // The comparison ignores case, so "House.STL" stays as typed while "house" becomes
          // "house.stl". A name with another ending gets the extension added: "house.txt" becomes
          // "house.txt.stl".
          if (!text::ToLower(name).ends_with(".stl")) name += ".stl";
          return b->ImportStl(std::nullopt, name, ShapeBuilder::ColorOf(Value()), false);
        }
        // With more arguments the first is the op and the file comes second, followed by the
        // colour and the swap flag.
        return b->ImportStl(a[0].ToText(), a[1].ToText(), ShapeBuilder::ColorOf(script::Copy(a[2])),
                            a[3].IsTruthy());
      }));
  set("importStlFromStr", Wrap([keep, b](S op, Value color, bool swap, bool base64, S data) {
        return b->ImportStlFromStr(op, ShapeBuilder::ColorOf(color), swap, base64, data);
      }));
  set("importBrepFromStr", Wrap([keep, b](S op, Value color, bool swap, bool base64, S data) {
        return b->ImportBrepFromStr(op, ShapeBuilder::ColorOf(color), swap, base64, data);
      }));
  // Fillets and chamfers.
  for (const bool chamfer : {false, true}) {
    set(chamfer ? "chamfer" : "fillet", Wrap([keep, b, chamfer](Value choice, N r) {
          // The three pairs of names differ just in how they find the node: the selected one here,
          // then by name, then as a node object. They meet in Round, where the flag chooses
          // between a chamfer and a fillet.
          b->Round(b->GetSelectedNode(), choice, r, chamfer);
        }));
    set(chamfer ? "chamferNode" : "filletNode", Wrap([keep, b, chamfer](S node, Value choice, N r) {
          b->Round(b->Find(node), choice, r, chamfer);
        }));
    set(chamfer ? "_chamfer" : "_fillet", Wrap([keep, b, chamfer](NodeArg node, Value choice, N r) {
          b->Round(Or(node), choice, r, chamfer);
        }));
  }

  // Sketches and curves.
  set("createSketch", Wrap([keep, b](S name, S plane) { return b->CreateSketch(name, plane); }));
  set("endSketch", Wrap([keep, b] { b->EndSketch(); }));
  set("get_sketch_plane", Wrap([keep, b] { return b->GetSketchPlane(); }));
  // The curve's numbers, then the colour, the attach flag and the plane.
  const auto curve = [&](std::string_view name, std::string_view type, std::size_t count) {
    set(name, Wrap([keep, b, type, count](Args a) {
          List values;
          // geom_circle, with a count of 4, reads a[0] to a[3] as its numbers, a[4] as the colour,
          // a[5] as the attach flag and a[6] as the plane. The count must therefore match the
          // curve's numbers, or the colour is read from the wrong place.
          for (std::size_t i = 0; i < count; ++i) values.push_back(script::Copy(a[i]));
          return b->Curve(type, std::move(values), ShapeBuilder::ColorOf(script::Copy(a[count])),
                          a[count + 1].IsTruthy(), a[count + 2].ToText());
        }));
  };
  curve("geom_point", "GeomPointNode", 3);
  curve("geom_lineSegment", "GeomLineSegmentNode", 6);
  curve("geom_arcOfCircle", "GeomArcOfCircleNode", 7);
  curve("geom_circle", "GeomCircleNode", 4);
  curve("geom_arcOfEllipse", "GeomArcOfEllipseNode", 8);
  curve("geom_ellipse", "GeomEllipseNode", 5);
  curve("geom_arcOfHyperbola", "GeomArcOfHyperbolaNode", 8);
  curve("geom_arcOfParabola", "GeomArcOfParabolaNode", 7);
  set("geom_bezier", Wrap([keep, b](Value poles, Value color, bool attach, S plane) {
        return b->Curve("GeomBezierCurveNode", {poles, List()}, ShapeBuilder::ColorOf(color),
                        attach, plane);
      }));
  set("geom_bspline",
      Wrap([keep, b](Value poles, std::optional<int> degree, Value color, bool attach, S plane) {
        // A left-out degree reaches BSplineValues as no value and becomes 3 there.
        return b->Curve("GeomBSplineCurveNode", BSplineValues(poles, degree),
                        ShapeBuilder::ColorOf(color), attach, plane);
      }));
  set("geom_regularPolygon",
      Wrap([keep, b](std::optional<int> sides, N h, N v, N r, Value color, bool attach, S plane) {
        b->GeomRegularPolygon(sides, h, v, r, ShapeBuilder::ColorOf(color), attach, plane);
      }));
  set("sketch_extrude", Wrap([keep, b](S op, N length, Value color) {
        // The simple form: along y, with the check on and a solid as the result.
        // sketch_extrude_wire below switches both flags off, and sketch_extrude_internal leaves
        // them to the script.
        b->SketchExtrudeInternal(op, length, ShapeBuilder::ColorOf(color), true, {0, 1, 0}, true);
      }));
  set("sketch_extrude_wire", Wrap([keep, b](S op, N length, Value color, N x, N y, N z) {
        // Parts of the direction are filled in singly, 0 for x and z and 1 for y. Giving x as 1
        // alone thus extrudes along (1, 1, 0) and not along x; a script that wants x must also
        // pass y as 0.
        b->SketchExtrudeInternal(op, length, ShapeBuilder::ColorOf(color), false,
                                 {x.value_or(0), y.value_or(1), z.value_or(0)}, false);
      }));
  set("sketch_extrude_internal",
      Wrap([keep, b](S op, N length, Value color, bool check, N x, N y, N z, bool solid) {
        b->SketchExtrudeInternal(op, length, ShapeBuilder::ColorOf(color), check,
                                 {x.value_or(0), y.value_or(1), z.value_or(0)}, solid);
      }));
  set("extrude", Wrap([keep, b](N height) { b->Extrude(height); }));
  set("revolve", Wrap([keep, b](S axis, N angle) { b->Revolve(axis, angle); }));
  set("geom_svg_file", Wrap([keep, b](S file, N scale, Value color, bool attach, S plane) {
        b->GeomSvgFile(file, scale, ShapeBuilder::ColorOf(color), attach, plane);
      }));
  set("geom_svg_string",
      Wrap([keep, b](S text, N scale, Value color, bool invert, bool attach, S plane) {
        b->GeomSvgString(text, scale, ShapeBuilder::ColorOf(color), invert, attach, plane);
      }));
  set("run_svg_codes",
      Wrap([keep, b](Value result, N scale, Value color, bool invert, bool attach, S plane) {
        // Takes the list that ParseSvgString gives, so a script can parse once, change the items
        // and then draw them.
        b->RunSvgCodes(ItemsOf(result), scale, ShapeBuilder::ColorOf(color), invert, attach, plane);
      }));
  set("is_same_pos",
      Wrap([](double ax, double ay, double az, double bx, double by, double bz) -> Value {
        // The comparison is exact, without a tolerance: 0.1 + 0.2 and 0.3 count as different
        // positions. Unequal positions give an empty value, not false.
        if (ax == bx && ay == by && az == bz) return true;
        return {};
      }));
  set("sketch_extrude_svg_in_plane",
      Wrap([keep, b](S plane, N length, S svgData, N scale, Value color) {
        b->SketchExtrudeSvgInPlane(plane, length, svgData, scale, ShapeBuilder::ColorOf(color));
      }));
  set("GetSvgByName", Wrap([](S library, S name) -> S {
        if (!library || !name) return std::nullopt;
        return SvgPathLibs::GetSvgByName(*library, *name);
      }));
  set("ParseSvgString", Wrap([](std::string text) {
        // A new parser for each call, so nothing from an earlier text carries over into the
        // result.
        SvgParser parser;
        parser.ParseString(text);
        return ItemsValue(parser.GetResult());
      }));
  // Being static constants, both outlines can be used by the functions below without a capture,
  // also after InstallMethods has returned.
  static constexpr std::string_view kSampleOutline =
      "<svg><path d='M10,10 L90,10 C120,10 120,60 90,60 L10,60 Z'/></svg>";
  // Draws nearly the same outline by other means: relative commands, a line break between them,
  // and ".5" without its leading zero. The l80,0 from (10, 10) reaches (90, 10), as L90,10 does
  // above; the last line gains a point at (0.5, 40).
  static constexpr std::string_view kSampleOutline2 =
      "<svg><path d='m10,10 l80,0\nc30,0 30,50 0,50 L10,60 .5,40z'/></svg>";
  set("geom_svg_string_test", Wrap([keep, b] {
        // Shows the order that a sketch needs: open it, draw into it, end it, then extrude. The
        // scale of 0.1 turns the outline's 80 units of straight edge into 8.
        b->CreateSketch(std::nullopt, "xz");
        b->GeomSvgString(std::string(kSampleOutline), 0.1, ShapeBuilder::ColorOf("#ff0000"), false,
                         false, std::nullopt);
        b->EndSketch();
        b->SketchExtrudeInternal("union", 1, ShapeBuilder::ColorOf(Value()), true, {0, 1, 0}, true);
      }));
  set("geom_svg_string_test2", Wrap([keep, b] {
        b->CreateSketch(std::nullopt, "xz");
        b->GeomSvgString(std::string(kSampleOutline2), 0.1, ShapeBuilder::ColorOf(Value()), false,
                         false, std::nullopt);
        b->EndSketch();
        // Here the red goes to the extruded solid; in the test above it goes to the sketch's
        // curves.
        b->SketchExtrudeInternal("union", 1, ShapeBuilder::ColorOf("#ff0000"), true, {0, 1, 0},
                                 true);
      }));

  // Part design.
  set("findAllToposByName", Wrap([keep, b](S name, Value types, N line, N angular) {
        return b->FindAllToposByName(name, types, line, angular);
      }));
  set("findAllTopos_Node", Wrap([keep, b](NodeArg node, Value types, N line, N angular) {
        return b->FindAllToposNode(Or(node), types, line, angular);
      }));
  // The text is both the global's name and the action that the builder gets, so renaming one
  // renames the other. The string is copied into the closure, as the loop variable does not
  // outlive the loop.
  for (const std::string action : {"onExtrude", "onChamfer", "onFillet"}) {
    set(action, Wrap([keep, b, action](Value input, Value color) {
          return b->TopoOperationOnRun(action, b->GetSelectedNode(), input,
                                       ShapeBuilder::ColorOf(color));
        }));
  }
  set("TopoOperation_onRun",
      Wrap([keep, b](std::string action, NodeArg node, Value input, Value color) {
        // The general form: the script names the action and hands over the node, where the three
        // functions above work on the selected one.
        return b->TopoOperationOnRun(action, Or(node), input, ShapeBuilder::ColorOf(color));
      }));
  set("createNodeByTopoShape",
      Wrap([](std::optional<std::shared_ptr<ShapeHandle>> shape) -> NodePtr {
        if (!shape || !*shape) return nullptr;
        // The node is made apart from the builder and has no parent yet, so the script must add it
        // to a tree itself. It shares the handle's shape and does not copy it.
        auto node = std::make_shared<ShapeNode>();
        node->SetDrawable(std::make_shared<ShapeModel>((*shape)->Get()));
        return node;
      }));
  for (const char* name : {"onExtrude_Node", "onExtrudeToSolid_Node", "onExtrudeToSurface_Node"}) {
    set(name, Wrap([](Args) {}));
  }
  Record types;
  const auto names = [](std::initializer_list<const char*> members) {
    Record table;
    // Each name maps to its own text, so SketchPlane.front is "front", and a script may use the
    // table or the plain string alike.
    for (const char* member : members) table.Set(member, member);
    return table;
  };
  types.Set("ExtrudeType", names({"solid_new", "solid_add", "solid_remove", "solid_intersect",
                                  "surface_new", "surface_add"}));
  types.Set("ExtrudeDirection", names({"blind", "symmetric", "throughall"}));
  types.Set("SketchPlane", names({"front", "back", "top", "bottom", "left", "right"}));
  types.Set("ChamferDistanceType",
            names({"equal_distance", "two_distances", "distance_and_angle"}));
  // Unlike the tables above, this one holds numbers, from 0 to 3.
  types.Set("TopAbs_Orientation", Record{{"TopAbs_FORWARD", 0},
                                         {"TopAbs_REVERSED", 1},
                                         {"TopAbs_INTERNAL", 2},
                                         {"TopAbs_EXTERNAL", 3}});
  set("PartDesignTypes", types);

  // Animation, joints, bone names.
  set("createAnimation",
      Wrap([keep, b](S name, Value on) { b->CreateAnimation(name, ShapeBuilder::IsOn(on)); }));
  set("addChannel", Wrap([keep, b](S name, Value curve) { b->AddChannel(name, curve); }));
  set("setAnimationTimeValue", Wrap([keep, b](Value type, N time, Value value) {
        b->SetAnimationTimeValue(type, time, value);
      }));
  set("setAnimationTimeValue_Translate", Wrap([keep, b](N time, N x, N y, N z) {
        // Coordinates that are left out count as 0, and the list is built in full, so the key has
        // the three numbers that a translate takes.
        b->SetAnimationTimeValue("translate", time,
                                 List{x.value_or(0), y.value_or(0), z.value_or(0)});
      }));
  set("setAnimationTimeValue_Scale", Wrap([keep, b](N time, N x, N y, N z) {
        b->SetAnimationTimeValue("scale", time, List{x.value_or(0), y.value_or(0), z.value_or(0)});
      }));
  set("setAnimationTimeValue_Rotate", Wrap([keep, b](N time, S axis, N angle) {
        math::Vec3 direction = axis == "x"   ? math::kAxisX
                               : axis == "y" ? math::kAxisY
                                             : math::kAxisZ;
        // The choice above falls through to z for other text, so this test is what keeps a missing
        // or unknown axis from adding a turn about z. Such a call sets no key.
        if (axis != "x" && axis != "y" && axis != "z") return;
        // The script's degrees become radians here. 90 about y gives the quaternion (0, 0.7071, 0,
        // 0.7071).
        const auto q =
            math::Quaternion::FromAxisAngle(direction, angle.value_or(0) / kDegreesPerRadian);
        // Four numbers in the order x, y, z, w, which is the width that SetAnimationTimeValue
        // keeps for "rotate".
        b->SetAnimationTimeValue("rotate", time, List{q.x, q.y, q.z, q.w});
      }));
  set("endChannel", Wrap([keep, b] { b->EndChannel(); }));
  set("getPropertyId", Wrap([](Value type) { return ShapeBuilder::GetPropertyId(type); }));
  set("getCurveType", Wrap([](Value type) { return ShapeBuilder::GetCurveType(type); }));
  set("createJointRoot", Wrap([keep, b](S, Value on, N x, N y, N z) {
        b->CreateJointRoot(ShapeBuilder::IsOn(on), x, y, z);
      }));
  set("createJoint", Wrap([keep, b](S name, N x, N y, N z) { b->CreateJoint(name, x, y, z); }));
  set("endJoint", Wrap([keep, b] { b->EndJoint(); }));
  set("bindNodeByName", Wrap([keep, b](S name) { b->BindNodeByName(name); }));
  set("rotateJoint", Wrap([keep, b](S axis, N angle) { b->RotateJoint(axis, angle); }));
  set("rotateJointQuaternion",
      Wrap([keep, b](N x, N y, N z, N w) { b->RotateJointQuaternion(x, y, z, w); }));
  set("startBoneNameConstraint", Wrap([keep, b] { b->StartBoneNameConstraint(); }));
  set("endBoneNameConstraint", Wrap([keep, b] { b->EndBoneNameConstraint(); }));
  set("setBoneConstraint_Name", Wrap([keep, b](S name) { b->SetBoneConstraintName(name); }));
  set("setBoneConstraint",
      Wrap([keep, b](S name, Value value) { b->SetBoneConstraint(name, value); }));

  // Exports.
  set("exportFile", Wrap([keep, b](S type) { b->ExportFile(type); }));
  set("runExportFiles", Wrap([keep, b](S file) { b->RunExportFiles(file); }));
  set("toJson", Wrap([keep, b](Value) { return b->ToJson(); }));
  set("toStl", Wrap([keep, b](bool swap, bool binary, bool base64, bool color) {
        return b->ToStl(swap, binary, base64, color);
      }));
  set("toKelvo", Wrap([keep, b] { return b->ToKelvo(); }));
  set("TestToGltf", Wrap([keep, b] { b->TestToGltf(); }));

  // Transforms: on the selected node, by name, and on a node object.
  set("move", Wrap([keep, b](N x, N y, N z) { b->Translate(b->GetSelectedNode(), x, y, z); }));
  set("moveNode", Wrap([keep, b](S name, N x, N y, N z) { b->Translate(b->Find(name), x, y, z); }));
  set("translate",
      Wrap([keep, b](NodeArg node, N x, N y, N z) { b->Translate(Or(node), x, y, z); }));
  set("setTranslation",
      Wrap([keep, b](NodeArg node, N x, N y, N z) { b->SetTranslation(Or(node), x, y, z); }));
  set("scale", Wrap([keep, b](N x, N y, N z) { b->SetScale(b->GetSelectedNode(), x, y, z); }));
  set("scaleNode", Wrap([keep, b](S name, N x, N y, N z) { b->SetScale(b->Find(name), x, y, z); }));
  set("setScale", Wrap([keep, b](NodeArg node, N x, N y, N z) { b->SetScale(Or(node), x, y, z); }));
  set("rotate", Wrap([keep, b](S axis, N angle) {
        // As with the moves and scales, the turn comes in three forms, for the selected node, for
        // a name and for a node object. They end in the same builder method, so a change there
        // reaches all three.
        b->MultiRotationToNode(b->GetSelectedNode(), axis, angle);
      }));
  set("rotateNode", Wrap([keep, b](S name, S axis, N angle) {
        b->MultiRotationToNode(b->Find(name), axis, angle);
      }));
  set("multiRotationToNode", Wrap([keep, b](NodeArg node, S axis, N angle) {
        b->MultiRotationToNode(Or(node), axis, angle);
      }));
  set("setRotationToNode", Wrap([keep, b](NodeArg node, S axis, N angle) {
        b->SetRotationToNode(Or(node), axis, angle);
      }));
  set("setRotationQuaternion", Wrap([keep, b](N x, N y, N z, N w) {
        // Unlike the setRotationQuaternion method of a node, which takes one list, this global
        // takes four separate numbers and works on the selected node.
        b->SetRotationQuaternionToNode(b->GetSelectedNode(), x, y, z, w);
      }));
  set("setRotationQuaternionToNode", Wrap([keep, b](NodeArg node, N x, N y, N z, N w) {
        b->SetRotationQuaternionToNode(Or(node), x, y, z, w);
      }));
  set("rotateFromPivot", Wrap([keep, b](S axis, N angle, N x, N y, N z) {
        b->SetRotationFromPivot(b->GetSelectedNode(), axis, angle, x, y, z);
      }));
  set("rotateNodeFromPivot", Wrap([keep, b](S name, S axis, N angle, N x, N y, N z) {
        b->SetRotationFromPivot(b->Find(name), axis, angle, x, y, z);
      }));
  set("SetRotationFromPivot", Wrap([keep, b](NodeArg node, S axis, N angle, N x, N y, N z) {
        b->SetRotationFromPivot(Or(node), axis, angle, x, y, z);
      }));
  set("setDeltaMatrix", Wrap([keep, b](Value m) { b->SetDeltaMatrix(b->GetSelectedNode(), m); }));
  set("setDeltaMatrix_Node",
      Wrap([keep, b](S name, Value m) { b->SetDeltaMatrix(b->Find(name), m); }));
  set("mirror", Wrap([keep, b](S plane, N x, N y, N z) {
        b->MirrorNode(b->GetSelectedNode(), plane, x, y, z);
      }));
  set("mirrorNode", Wrap([keep, b](S name, S plane, N x, N y, N z) {
        b->MirrorNode(b->Find(name), plane, x, y, z);
      }));
  set("_mirrorNode", Wrap([keep, b](NodeArg node, S plane, N x, N y, N z) {
        b->MirrorNode(Or(node), plane, x, y, z);
      }));
}

}  // namespace tovimar::zazovu2
