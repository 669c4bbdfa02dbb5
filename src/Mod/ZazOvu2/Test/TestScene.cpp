/*
 * Small routines that each try out one part of the scene kernel, with a table that lists them by
 * name. Most build a scene of their own, change or export it, and report through the context: text
 * by `print` and `show`, and files below the context's folder, whose names are added to `written`
 * once they are saved. Nothing here compares results with expected values, so the printed text and
 * the files are what a reader has to judge. Scenes are local to a routine, but the animation
 * manager is shared and outlives the one that uses it.
 */
#include "Mod/ZazOvu2/Test/TestScene.h"

#include <numbers>

#include <fmt/format.h>

#include "Mod/ZazOvu2/Blocks/ShapeBuilder.h"
#include "Mod/ZazOvu2/SceneHelper.h"
#include "Mod/ZazOvu2/kernel/Connection.h"
#include "Mod/ZazOvu2/kernel/Primitives.h"
#include "engine/data/Json.h"
#include "engine/fs/Paths.h"
#include "engine/runtime/State.h"

namespace tovimar::zazovu2::TestScene {
namespace {

using std::numbers::pi;
using NodePtr = std::shared_ptr<Node>;

constexpr Rgba kBlue{0, 0, 1, 1}, kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlack{0, 0, 0, 1},
    kCyan{0, 1, 1, 1}, kYellow{1, 1, 0, 1};

/// A fresh scene and its top node "root".
struct Fresh {
  // `scene` has to stay declared before `root`, because members are initialised in that order and
  // `root` is made from it.
  std::shared_ptr<Scene> scene = std::make_shared<Scene>(ShapeBuilder::GenerateId());
  std::shared_ptr<ShapeNode> root = scene->AddNode("root");
};

// The doubled braces print as single ones, so 0 and 0.5 come out as {0, 0.5}.
std::string Numbers(std::span<const double> numbers) {
  return fmt::format("{{{}}}", fmt::join(numbers, ", "));
}

std::shared_ptr<ShapeNode> Primitive(std::string_view type, const List& values,
                                     const std::optional<Rgba>& color = {}) {
  // The type has to be one the kernel can make when a colour is given, since the colour is set on
  // the node without a test.
  auto node = CreateShapeNodeOfClass(type);
  // A node that is not a primitive keeps its state, and `values` is then ignored.
  if (auto* primitive = dynamic_cast<PrimitiveNode*>(node.get())) primitive->SetValue(values);
  if (color) node->SetColor(*color);
  return node;
}

std::shared_ptr<ShapeNode> UnitBox(const std::optional<Rgba>& color = {}) {
  return Primitive("ShapeNodeBox", List{1, 1, 1}, color);
}

/// A shape put into a new model on a new shape node.
std::shared_ptr<ShapeNode> NodeOf(const ShapePtr& shape) {
  auto node = std::make_shared<ShapeNode>();
  node->SetDrawable(std::make_shared<ShapeModel>(shape));
  return node;
}

// A failed export turns into empty text, which SaveFile refuses, so neither a file nor an entry in
// `written` results.
void SaveKelvo(Context& context, const std::string& file, Scene& scene) {
  SaveFile(context, file, SceneHelper::ToKelvo(&scene).value_or(""));
}

void SaveGltf(Context& context, const std::string& file, Scene& scene) {
  // The exporter opens the file itself and takes a complete name, so the name is confined to the
  // folder here and not by SaveFile.
  const auto path = fs::Confine(context.folder, file);
  if (path && SceneHelper::SaveSceneToGltf(path->string(), &scene, true)) {
    context.written.push_back(file);
  }
  // Shown whatever the outcome; only `written` tells that the file was saved.
  context.show(fmt::format("save to: {}", file));
}

void Test1(Context& context, const std::string& filename) {
  const ShapePtr cube = CurrentKernel().Box(1, 1, 1);
  Fresh fresh;
  auto node = std::make_shared<ShapeNode>("cube");
  node->SetDrawable(std::make_shared<ShapeModel>(cube));
  fresh.root->AddChild(node);
  // The text is taken before the cube's matrix is changed below, so the saved file does not show
  // that change.
  const std::string text = fresh.scene->ToGltfString();
  context.print("==================a");
  context.print(SceneHelper::MatrixToString(node->GetWorldMatrix()));
  // The cube's own matrix stands on the left and the node's world matrix on the right, so the
  // cube's own transform applies first.
  cube->SetMatrix((Matrix4{cube->GetMatrix()} * node->GetWorldMatrix()).elements);
  SaveFile(context, filename, text);
}

void VisitNodeTransform(Context& context) {
  ShapeBuilder builder(context.folder);
  builder.Create();
  // This node never gets a parent, so the world matrix has no ancestor to take in and should print
  // the same as the local one.
  const auto node = std::make_shared<Node>("node1_1");
  node->Translate(10, 20, 30);
  context.print("=========matrix");
  context.print(SceneHelper::MatrixToString(node->GetLocalMatrix()));
  context.print("=========world_matrix");
  context.print(SceneHelper::MatrixToString(node->GetWorldMatrix()));
}

void FindNode(Context& context) {
  ShapeBuilder builder(context.folder);
  builder.Create();
  auto test = std::make_shared<Node>("test");
  // "object1" sits two levels below the current node, so finding it takes a search that goes
  // deeper than direct children. If it is not found, nothing is printed.
  test->AddChild(std::make_shared<Node>("object1"));
  builder.GetCurNode()->AddChild(test);
  if (const auto found = builder.GetCurNode()->FindNode("object1")) {
    context.print("=====found");
    context.print(found->GetId());
  }
}

void CloneNode(Context& context) {
  ShapeBuilder builder(context.folder);
  builder.Create();
  builder.Primitive("ShapeNodeBox", std::string("difference"), List{1, 1, 1},
                    ShapeBuilder::ColorOf("#ff0000"));
  // The op is read from the copy, not from the box itself, so "difference" shows that cloning
  // carried the child and its op along. A missing child, or one that is no shape node, prints
  // "union".
  const NodePtr clone = builder.GetCurNode()->Clone();
  const auto first = std::dynamic_pointer_cast<ShapeNode>(clone->GetFirstChild());
  context.print("=====_getBooleanOp");
  context.print(first ? first->GetOp() : "union");
}

void ShapePlus(Context& context) {
  for (const std::string_view type :
       {"ShapeNodeBox", "ShapeNodeCylinder", "ShapeNodeSphere", "ShapeNodeCone", "ShapeNodeTorus",
        "ShapeNodePrism", "ShapeNodeEllipsoid", "ShapeNodeWedge"}) {
    // Asks with a throwaway node whether the kernel knows the type; Primitive would otherwise set
    // a colour on nothing.
    if (!CreateShapeNodeOfClass(type)) continue;
    Fresh fresh;
    // Each type gets a scene and a file of its own, with an empty list of values in place of
    // sizes.
    fresh.root->AddChild(Primitive(type, {}, kBlue));
    SaveKelvo(context, fmt::format("test/{}.x", type), *fresh.scene);
  }
  context.show("done");
}

void CustomShapeNode(Context& context) {
  Fresh fresh;
  fresh.root->AddChild(std::make_shared<ShapeNode>("node1"));
  auto node2 = std::make_shared<ShapeNode>("node2");
  // The flag makes node2 an op group: the run folds the shapes below it together, while node1
  // beside it has no shape and no flag.
  node2->SetOpEnabled(true);
  node2->AddChild(UnitBox());
  auto sphere = Primitive("ShapeNodeSphere", List{0.6});
  // The op belongs to the second operand, so setting it on the sphere cuts the sphere out of the
  // box added before it.
  sphere->SetOp("difference");
  node2->AddChild(sphere);
  fresh.root->AddChild(node2);
  // The run changes the scene in place, so both "before" files have to be written ahead of it.
  SaveFile(context, "test/CustomShapeNode.before.xml", SceneHelper::GetXml(*fresh.scene));
  SaveKelvo(context, "test/CustomShapeNode.before.x", *fresh.scene);
  SceneHelper::Run(*fresh.scene, true);
  SaveFile(context, "test/CustomShapeNode.xml", SceneHelper::GetXml(*fresh.scene));
  SaveKelvo(context, "test/CustomShapeNode.x", *fresh.scene);
  context.show("done");
}

// Builds one transform in two ways, a quarter turn about x and a shift of 0.15 along x, and prints
// it element by element in three columns: from the node, from the matrix made by hand, and from
// the shape that was given that matrix. Rows that differ show where the kernel's results part.
void ShapeNodeRotation(Context& context) {
  const double angle = 90 * pi / 180;
  Node node;
  node.SetRotation({1, 0, 0}, angle);
  node.SetTranslation(0.15, 0, 0);
  Matrix4 platform = Matrix4::RotationX(angle);
  // Element 12 is the x part of the translation, matching the 0.15 given to the node.
  platform.elements[12] = 0.15;
  const ShapePtr cube = CurrentKernel().Box(1, 1, 1);
  cube->SetMatrix(platform.elements);
  const auto fromShape = cube->GetMatrix();
  const auto local = node.GetLocalMatrix().elements;
  context.print("==================angle");
  context.print(fmt::format("{:.25f}", angle));
  context.print("==================pi");
  context.print(fmt::format("{:.25f} {:.18f} {:.17f}", pi, pi, pi));
  context.print("==================test");
  for (std::size_t k = 0; k < local.size(); ++k) {
    // Eighteen decimals make differences of rounding visible; rows are counted from 1.
    context.print(fmt::format("{}:{:.18f} {:.18f} {:.18f}", k + 1, local[k], platform.elements[k],
                              fromShape[k]));
  }
}

void MirrorNode(Context& context) {
  Fresh fresh;
  auto box = UnitBox();
  box->SetId("node1");
  fresh.root->AddChild(box);
  // The mirrored shape goes onto its own node beside the box, so the file shows both. The box's
  // shape is dereferenced, which relies on the primitive having its drawable by now.
  fresh.root->AddChild(
      NodeOf(CurrentKernel().Mirror(*box->GetDrawable()->GetShape(), {0, 0, 0}, {0, 0, 1})));
  SaveKelvo(context, "test/Test_MirrorNode.x", *fresh.scene);
}

void Skin(Context& context) {
  Fresh fresh;
  auto box = UnitBox();
  box->SetId("node1");
  fresh.root->AddChild(box);
  auto joint = std::make_shared<Joint>("test_joint");
  fresh.root->AddChild(joint);
  auto skin = std::make_shared<MeshSkin>();
  // The skin hangs on the drawable and not on the node, while the joint stays an ordinary child of
  // the root.
  box->GetDrawable()->SetSkin(skin);
  // The number of joints is set before slot 0 is filled; slots count from 0.
  skin->SetJointCount(1);
  skin->SetJoint(joint, 0);
  context.print("==================node:getTypeName()");
  context.print(box->GetTypeName());
  context.print("==================joint:getTypeName()");
  context.print(joint->GetTypeName());
  context.print("==================skin:getJointCount()");
  context.print(std::to_string(skin->GetJointCount()));
  for (int k = 0; k < skin->GetJointCount(); ++k) {
    // Each slot's joint is looked up again by GetJointIndex, so a slot that maps back to itself
    // prints as {0, test_joint, 0}. An empty slot prints an empty id.
    const auto each = skin->GetJoint(k);
    context.print("==========t_joint:getId()");
    context.print(
        fmt::format("{{{}, {}, {}}}", k, each ? each->GetId() : "", skin->GetJointIndex(each)));
  }
  SaveFile(context, "test/Test_Skin.xml", SceneHelper::GetXml(*fresh.scene));
}

void Place(Fresh& fresh, std::shared_ptr<ShapeNode> node, double x, double y, double z) {
  node->SetTranslation(x, y, z);
  fresh.root->AddChild(node);
}

// Lays out the axes by colour: black at the origin, then red, green and blue 8 units along x, y
// and z. The cyan cylinder lies between positive x and positive z, which makes a flipped axis
// visible. The same scene goes out in two formats so that they can be held side by side.
void LeftHandCoordinate(Context& context) {
  Fresh fresh;
  Place(fresh, Primitive("ShapeNodeSphere", List{1}, kBlack), 0, 0, 0);
  Place(fresh, UnitBox(kRed), 8, 0, 0);
  Place(fresh, UnitBox(kGreen), 0, 8, 0);
  Place(fresh, UnitBox(kBlue), 0, 0, 8);
  auto cylinder = Primitive("ShapeNodeCylinder", List{1}, kCyan);
  cylinder->SetId("node1");
  Place(fresh, cylinder, 10, 0, 10);
  SaveKelvo(context, "test/LeftHandCoordinate.x", *fresh.scene);
  SaveFile(context, "test/LeftHandCoordinate.gltf", fresh.scene->ToGltfString());
  context.show("save to: test/LeftHandCoordinate.x test/LeftHandCoordinate.gltf");
}

void XValue(Context& context) {
  Fresh fresh;
  // One box away from the origin on x alone, so the file holds a single offset to look for.
  Place(fresh, UnitBox(kRed), 10, 0, 0);
  SaveKelvo(context, "test/XValue.x", *fresh.scene);
  context.show("save to: test/XValue.x");
}

void CreateAnimation(Context& context) {
  AnimationManager& manager = Use<AnimationManager>();
  // The manager is shared, so it is cleared to keep earlier animations out of the count printed
  // below. This drops whatever was in it, and "anim1" stays there afterwards.
  manager.Clear();
  Fresh fresh;
  fresh.root->AddChild(std::make_shared<Joint>("test_joint"));
  const NodePtr joint = fresh.root->FindNode("test_joint");
  if (joint) context.print("===========found joint_node");
  const auto animation = manager.CreateAnimation("anim1");
  context.print("===========animation_manager:getCnt()");
  context.print(std::to_string(manager.Animations().size()));
  context.print("===========animation:getChannelCnt() 111");
  context.print(std::to_string(animation->Channels().size()));
  // Three times go with nine values, three for each time: (0,0,0) at 0, (0,10,0) at 100 and
  // (0,20,0) at 4000. A change to one list needs the same change to the other.
  animation->AddChannel({.node = joint,
                         .propertyId = static_cast<int>(TransformId::Translate),
                         .times = {0, 100, 4000},
                         .values = {0, 0, 0, 0, 10, 0, 0, 20, 0},
                         .curve = 0});
  context.print("===========animation:getChannelCnt() 222");
  context.print(std::to_string(animation->Channels().size()));
  context.print("===========animation:getDuration()");
  context.print(fmt::format("{}", animation->GetDuration()));
  // The two clips meet at 1000 and together cover 100 to 4000, the last time of the channel.
  context.print(animation->AddClip("idle", 100, 1000).id);
  context.print(animation->AddClip("run", 1000, 4000).id);
  context.print("===========animation:getClipCount()");
  context.print(std::to_string(animation->Clips().size()));
}

void ExportStl(Context& context) {
  Fresh fresh;
  fresh.root->AddChild(UnitBox());
  // The same scene is exported twice, first as text and then as binary. The flags after the scene
  // are, in order: run, swap y and z, binary, base64 and colour.
  for (const auto& [file, binary] :
       {std::pair{"test/test.stl", false}, std::pair{"test/test.binary.stl", true}}) {
    const auto path = fs::Confine(context.folder, file);
    if (path && SceneHelper::SaveSceneToStl(path->string(), fresh.scene.get(), true, false, binary,
                                            false, false)) {
      context.written.emplace_back(file);
    }
  }
  context.show("save to: test/test.binary.stl");
}

void ExportGltf(Context& context) {
  Fresh fresh;
  fresh.root->AddChild(UnitBox());
  SaveGltf(context, "test/test.gltf", *fresh.scene);
}

void SetLocalPivot(Context& context) {
  Fresh fresh;
  // Reads the pivot anew at each call, so the first print shows a new node's pivot and the second
  // what was set.
  const auto pivot = [&] {
    const math::Vec3 point = fresh.root->GetLocalPivot();
    return Numbers(std::vector<double>{point.x, point.y, point.z});
  };
  context.print("===========Test_setLocalPivot");
  context.print(pivot());
  fresh.root->SetLocalPivot({1, 1, 1});
  context.print("===========Test_setLocalPivot 222");
  context.print(pivot());
}

void SetRotationQuaternion(Context& context) {
  Fresh fresh;
  fresh.root->AddChild(UnitBox());
  auto second = UnitBox(kYellow);
  fresh.root->AddChild(second);
  // An eighth of a turn about x, which as x, y, z, w is about {0.3827, 0, 0, 0.9239}, the sine and
  // cosine of half the angle. Only the second box is turned; the first stays as it was for
  // comparison.
  const auto rotation = math::Quaternion::FromAxisAngle({1, 0, 0}, pi / 4);
  const std::vector<double> list{rotation.x, rotation.y, rotation.z, rotation.w};
  second->SetRotationQuaternion(rotation);
  const auto back = second->GetRotationQuaternion();
  context.print("=============setRotationQuaternion");
  context.print(Numbers(list));
  context.print("=============getRotationQuaternion");
  context.print(Numbers(std::vector<double>{back.x, back.y, back.z, back.w}));
  SaveGltf(context, "test/Test_setRotationQuaternion.gltf", *fresh.scene);
}

/// The edges numbered 1 to `count` and a list of as many `value`s, as a rounded primitive takes
/// them after its sizes and its edge count.
List EdgesAndValues(int count, double value) {
  List edges, values;
  for (int edge = 1; edge <= count; ++edge) {
    edges.emplace_back(edge);
    values.emplace_back(value);
  }
  // Each list is wrapped as a single value, so the result has two entries however many edges there
  // are: for 2 edges of 0.1 it is {{1, 2}, {0.1, 0.1}}.
  return {Value(std::move(edges)), Value(std::move(values))};
}

// `head` is a copy, so the caller's list is left alone.
List Concat(List head, const List& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

void RoundedPrimitive(Context& context, std::string_view type, const List& sizes, const List& edges,
                      const std::string& file) {
  Fresh fresh;
  // The primitive gets one flat list: sizes, edge count, edge numbers, edge values. For the
  // cylinder with fillets that is {2, 10, 360, 2, {1, 2}, {0.1, 0.1}}. The count that ends `sizes`
  // has to agree with the one given to EdgesAndValues.
  fresh.root->AddChild(Primitive(type, Concat(sizes, edges)));
  SaveGltf(context, file, *fresh.scene);
}

void SetLocalPivotMatrix(Context& context) {
  Fresh fresh;
  fresh.root->AddChild(UnitBox());
  auto second = UnitBox(kGreen);
  fresh.root->AddChild(second);
  // Only the second box gets the pivot matrix, so the first shows in the file where an unchanged
  // one lies.
  second->SetLocalPivotMatrix(Matrix4::Translation({5, 0, 0}));
  context.print("============result");
  context.print(SceneHelper::MatrixToString(second->GetLocalPivotMatrix()));
  SaveGltf(context, "test/setLocalPivotMatrix.gltf", *fresh.scene);
}

void TopoOperationOnChamfer(Context& context) {
  ShapeBuilder builder(context.folder);
  builder.Create();
  Fresh fresh;
  // The box is only a source for the chamfer and never joins the scene; the builder is there for
  // its search of edges and faces.
  const auto box = UnitBox();
  const Value topos =
      builder.FindAllToposNode(box, List{"edges", "faces", "shells", "solids"}, 0.5, 0.5);
  List edges;
  for (const int entry : {1, 3, 5, 6}) {
    // The entries count from 1 and `At` from 0, so 1, 3, 5 and 6 read places 0, 2, 4 and 5. An
    // entry that comes back nil is passed over.
    const Value& edge = topos["edges"].At(entry - 1);
    if (!edge.IsNil()) edges.push_back(edge);
  }
  // The operation takes its settings as JSON text, with the edges found above and two equal
  // distances.
  const std::string input = json::Encode(Record{{"type", "two_distances"},
                                                {"edges", std::move(edges)},
                                                {"distance1", 0.2},
                                                {"distance2", 0.2}});
  const ShapePtr chamfered =
      CurrentKernel().TopoOperationOnRun("onChamfer", *box->GetDrawable()->GetShape(), input);
  // Covers both a missing pointer and an empty shape; either way the routine ends here without a
  // file.
  if (!chamfered || chamfered->IsNull()) return context.show("shape_chamfer is null");
  context.print(chamfered->IsNull() ? "true" : "false");
  fresh.root->AddChild(NodeOf(chamfered));
  SaveGltf(context, "test/Test_TopoOperation_onChamfer.gltf", *fresh.scene);
}

}  // namespace

// Gives true only when the file was written, and only then records it. Empty text is refused
// before the name is looked at, and so is a name that Confine gives no path for. `written` gets
// the name as it was passed, not the full path.
bool SaveFile(Context& context, const std::string& fileName, std::string_view s) {
  if (s.empty()) return false;
  const auto path = fs::Confine(context.folder, fileName);
  if (!path || !SceneHelper::SaveFile(path->string(), s)) return false;
  context.written.push_back(fileName);
  return true;
}

// Built once and handed out by reference. Each entry holds a name, the function and files that it
// writes; those names are typed a second time here, so renaming a file inside a routine means
// changing its entry too. For Test_ShapePlus two files stand for the whole set. Routines that need
// more than the context are wrapped in a lambda.
const std::vector<Routine>& Routines() {
  static const std::vector<Routine> routines{
      {"Test1", [](Context& c) { Test1(c, "test/Test1.json"); }, {"test/Test1.json"}},
      {"Test_VisitNodeTransform", VisitNodeTransform, {}},
      {"Test_FindNode", FindNode, {}},
      {"Test_CloneNode", CloneNode, {}},
      {"Test_ShapePlus", ShapePlus, {"test/ShapeNodeBox.x", "test/ShapeNodeWedge.x"}},
      {"Test_CustomShapeNode",
       CustomShapeNode,
       {"test/CustomShapeNode.before.xml", "test/CustomShapeNode.before.x",
        "test/CustomShapeNode.xml", "test/CustomShapeNode.x"}},
      {"Test_ShapeNode_Rotation", ShapeNodeRotation, {}},
      {"Test_MirrorNode", MirrorNode, {"test/Test_MirrorNode.x"}},
      {"Test_Skin", Skin, {"test/Test_Skin.xml"}},
      {"Test_LeftHandCoordinate",
       LeftHandCoordinate,
       {"test/LeftHandCoordinate.x", "test/LeftHandCoordinate.gltf"}},
      {"Test_XValue", XValue, {"test/XValue.x"}},
      {"Test_CreateAnimation", CreateAnimation, {}},
      {"Test_ExportStl", ExportStl, {"test/test.stl", "test/test.binary.stl"}},
      {"Test_ExportGltf", ExportGltf, {"test/test.gltf"}},
      {"Test_setLocalPivot", SetLocalPivot, {}},
      {"Test_setRotationQuaternion",
       SetRotationQuaternion,
       {"test/Test_setRotationQuaternion.gltf"}},
      {"Test_ShapeNodeFilletBox",
       [](Context& c) {
         // The fourth number is the edge count, 12 for a box, and matches the 12 passed on the
         // right. Two fillets of 0.2 take 0.4 of a side of 1, so those on opposite edges do not
         // meet.
         RoundedPrimitive(c, "ShapeNodeFilletBox", List{1, 1, 1, 12}, EdgesAndValues(12, 0.2),
                          "test/Test_ShapeNodeFilletBox.gltf");
       },
       {"test/Test_ShapeNodeFilletBox.gltf"}},
      {"Test_ShapeNodeChamferBox",
       [](Context& c) {
         RoundedPrimitive(c, "ShapeNodeChamferBox", List{1, 1, 1, 12}, EdgesAndValues(12, 0.1),
                          "test/ShapeNodeChamferBox.gltf");
       },
       {"test/ShapeNodeChamferBox.gltf"}},
      {"Test_setLocalPivotMatrix", SetLocalPivotMatrix, {"test/setLocalPivotMatrix.gltf"}},
      {"Test_ShapeNodeFilletCylinder",
       [](Context& c) {
         RoundedPrimitive(c, "ShapeNodeFilletCylinder", List{2, 10, 360, 2}, EdgesAndValues(2, 0.1),
                          "test/Test_ShapeNodeFilletCylinder.gltf");
       },
       {"test/Test_ShapeNodeFilletCylinder.gltf"}},
      {"Test_ShapeNodeChamferCylinder",
       [](Context& c) {
         RoundedPrimitive(c, "ShapeNodeChamferCylinder", List{2, 10, 360, 2},
                          EdgesAndValues(2, 0.1), "test/Test_ShapeNodeChamferCylinder.gltf");
       },
       {"test/Test_ShapeNodeChamferCylinder.gltf"}},
      {"Test_ShapeNodeFilletCone",
       [](Context& c) {
         // A cone has one size more than a cylinder, so here the edge count is the fifth number
         // and not the fourth.
         RoundedPrimitive(c, "ShapeNodeFilletCone", List{2, 4, 10, 360, 2}, EdgesAndValues(2, 0.1),
                          "test/Test_ShapeNodeFilletCone.gltf");
       },
       {"test/Test_ShapeNodeFilletCone.gltf"}},
      {"Test_ShapeNodeChamferCone",
       [](Context& c) {
         RoundedPrimitive(c, "ShapeNodeChamferCone", List{2, 4, 10, 360, 2}, EdgesAndValues(2, 0.1),
                          "test/Test_ShapeNodeChamferCone.gltf");
       },
       {"test/Test_ShapeNodeChamferCone.gltf"}},
      {"Test_TopoOperation_onChamfer",
       TopoOperationOnChamfer,
       {"test/Test_TopoOperation_onChamfer.gltf"}},
  };
  return routines;
}

}  // namespace tovimar::zazovu2::TestScene
