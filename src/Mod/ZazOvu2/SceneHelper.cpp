/*
 * Folds the booleans of a scene tree into single shapes, binds joints to the result, and writes
 * scenes out in several formats. A fold is one walk: drawables are queued for their nearest op
 * ancestor on the way down, and each op node combines its queue once its children are done. The
 * exporters share the fold, the meshing settings and SaveFile. File texts, the template and the
 * meshing settings are kept in the current state, so they outlast a single call.
 */
#include "Mod/ZazOvu2/SceneHelper.h"

#include <cmath>
#include <map>
#include <numbers>

#include "Mod/ZazOvu2/kernel/Connection.h"
#include "engine/core/Log.h"
#include "engine/data/Encoding.h"
#include "engine/data/TableNotation.h"
#include "engine/fs/Files.h"
#include "engine/fs/Paths.h"
#include "engine/runtime/State.h"

namespace tovimar::zazovu2::SceneHelper {
namespace {

/// Per state, for the process: file texts and the Kelvo template.
struct Caches {
  // An entry with loaded set and no content records a read that failed, so that the file is not
  // sought again on each call.
  struct Entry {
    bool loaded = false;
    std::optional<std::string> content;
  };
  std::map<std::string, Entry, std::less<>> brepShapesCache;
  // Stays empty until a read succeeds, so a missing template is looked for again.
  std::optional<std::string> kelvoTemplateData;
};

/// The drawables collected for each op node during one walk.
class Collector {
 public:
  explicit Collector(const std::shared_ptr<Node>& top) : top_(top.get()) {}

  void Collect(const std::shared_ptr<Node>& node) {
    const auto& drawable = node->GetDrawable();
    // The top is left out because the search for an op ancestor begins at a node's parent and
    // would leave the walked tree.
    if (!drawable || node.get() == top_) return;
    const auto ancestor = FindParentOpEnabled(*node, top_);
    if (!ancestor) return;
    auto& list = lists_[ancestor.get()];
    // A node is offered twice, before and after its children, so an unchanged drawable comes by
    // again and must not be combined twice. The order of the list is the order of the operands.
    if (std::ranges::find(list, drawable) == list.end()) list.push_back(drawable);
  }

  // Takes the list out of the map, so a second call for the same node gives an empty one.
  std::vector<std::shared_ptr<ShapeModel>> Pop(const Node& node) {
    const auto found = lists_.find(&node);
    if (found == lists_.end()) return {};
    auto list = std::move(found->second);
    lists_.erase(found);
    return list;
  }

 private:
  const Node* top_;
  std::map<const Node*, std::vector<std::shared_ptr<ShapeModel>>> lists_;
};

std::optional<zemoce::Kernel::Op> OpOf(std::string_view name) {
  if (name == "union") return zemoce::Kernel::Op::Union;
  if (name == "difference") return zemoce::Kernel::Op::Difference;
  if (name == "intersection") return zemoce::Kernel::Op::Intersection;
  return std::nullopt;
}

// A node that is not a ShapeNode has no op of its own and joins by union.
std::string OpOfNode(const std::shared_ptr<Node>& node) {
  const auto* shaped = dynamic_cast<const ShapeNode*>(node.get());
  return shaped ? shaped->GetOp() : "union";
}

/// A clone of a drawable's shape in `top`'s frame.
ShapePtr InFrameOf(const ShapeModel& drawable, const Node& top) {
  // The clone takes the new matrix, so the drawable's own shape stays as it was. The drawable must
  // have a shape.
  ShapePtr copy = drawable.GetShape()->Clone();
  const Matrix4 own{copy->GetMatrix()};
  copy->SetMatrix((own * DrawableTransform(drawable, top).first).elements);
  return copy;
}

// Combines from left to right, each step with the op of the right-hand operand: a, b and c give (a
// op b) op c, where the first op is b's and the second is c's. The op of a is not used. A single
// drawable is only brought into the node's frame.
void RunOpSequence(const std::shared_ptr<Node>& node,
                   const std::vector<std::shared_ptr<ShapeModel>>& list) {
  if (list.empty()) return;
  ShapePtr result;
  if (list.size() == 1) {
    if (list.front()->GetShape()) result = InFrameOf(*list.front(), *node);
  } else {
    std::shared_ptr<ShapeModel> accumulator = list.front();
    for (std::size_t i = 1; i < list.size() && accumulator; ++i) {
      accumulator = OperateTwoNodes(accumulator, list[i], *node);
    }
    // A failed step leaves the children and the drawable in place, so the parts remain in the
    // scene uncombined.
    if (!accumulator) {
      log::Error(kTag, "the model is nil");
      return;
    }
    result = accumulator->GetShape();
  }
  if (!result) return;
  // The children may go only now, because the operands' transforms were read through their
  // parents. The result is in the node's frame, so the node keeps its own matrix.
  node->RemoveAllChildren();
  node->SetDrawable(std::make_shared<ShapeModel>(std::move(result)));
  node->SetOpEnabled(false);
}

std::string Serialise(const Value& value) { return notation::Write(value); }

std::string AttributeMatrix(const Matrix4& matrix) { return MatrixToString(matrix); }

}  // namespace

// Walks depth first with a stack of its own instead of recursion, so a deep tree does not use up
// the call stack. Either visitor may be empty. The post visitor may remove the children of the
// node it is given, since they have all been walked by then.
void VisitNode(const std::shared_ptr<Node>& node, const Visitor& pre, const Visitor& post) {
  if (!node) return;
  struct Frame {
    std::shared_ptr<Node> node;
    std::shared_ptr<Node> next;
  };
  if (pre) pre(node);
  std::vector<Frame> stack{{node, node->GetFirstChild()}};
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (!frame.next) {
      // Holds the node after its frame is popped, for the visitor and for the step to its sibling.
      const auto done = std::move(frame.node);
      stack.pop_back();
      if (post) post(done);
      // The parent goes on with the sibling of the child that is done, read only now.
      if (!stack.empty()) stack.back().next = done->GetNextSibling();
      continue;
    }
    // A copy is needed, as push_back may move the frames and leave the reference to this one
    // invalid.
    const auto child = frame.next;
    frame.next = nullptr;
    if (pre) pre(child);
    stack.push_back({child, child->GetFirstChild()});
  }
}

void Visit(const Scene& scene, const Visitor& pre, const Visitor& post) {
  VisitNode(scene.GetFirstNode(), pre, post);
}

// Looks upwards from the parent, never at the node itself. The op test comes before the test for
// top, so top can be the answer, but nothing above it can when the node lies below top.
std::shared_ptr<Node> FindParentOpEnabled(const Node& node, const Node* top) {
  for (auto parent = node.GetParent(); parent; parent = parent->GetParent()) {
    if (parent->GetOpEnabled()) return parent;
    if (parent.get() == top) return nullptr;
  }
  return nullptr;
}

void RunNode(const std::shared_ptr<Node>& top) {
  if (!top) return;
  Collector collector(top);
  // Inner ops fold first. If top holds op node A with b and c, both are queued for A; when A is
  // done it folds them, and its new drawable is queued for top.
  VisitNode(
      top, [&](const std::shared_ptr<Node>& node) { collector.Collect(node); },
      [&](const std::shared_ptr<Node>& node) {
        RunOpSequence(node, collector.Pop(*node));
        // Cleared even where nothing was folded, so that a second run over the same tree does not
        // combine it again.
        node->SetOpEnabled(false);
        collector.Collect(node);
      });
}

// With bUnionAll the root takes in the drawables that have no nearer op ancestor. Joints are bound
// after the fold because the fold puts new drawables on the nodes, and a skin set earlier would go
// with the old ones.
void Run(Scene& scene, bool bUnionAll) {
  const auto root = scene.GetFirstNode();
  if (!root) return;
  if (bUnionAll) root->SetOpEnabled(true);
  RunNode(root);
  BindJoints(root, scene);
  CombineBoneName(scene);
}

std::shared_ptr<ShapeModel> OperateTwoNodes(const std::shared_ptr<ShapeModel>& model,
                                            const std::shared_ptr<ShapeModel>& nextModel,
                                            const Node& topNode) {
  if (!model || !nextModel || !model->GetShape() || !nextModel->GetShape()) return nullptr;
  const auto holder = nextModel->GetNode();
  // The op belongs to the second operand's node, so a difference is marked on the part that is
  // taken away.
  const std::string opName = holder ? OpOfNode(holder) : "union";
  const auto op = OpOf(opName);
  ShapePtr result;
  if (!op) {
    log::Error(kTag, "unsupported op: {}", opName);
  } else {
    result =
        CurrentKernel().Boolean(*op, *InFrameOf(*model, topNode), *InFrameOf(*nextModel, topNode));
  }
  if (!result || result->IsNull()) {
    log::Error(kTag, "the result of boolean is null");
    return nullptr;
  }
  return std::make_shared<ShapeModel>(std::move(result));
}

std::pair<Matrix4, Matrix4> DrawableTransform(const ShapeModel& drawable, const Node& top) {
  const Matrix4 topWorld = top.GetWorldMatrix();
  const auto holder = drawable.GetNode();
  // A drawable held by top itself, or by no node, is taken to be in top's frame already; so is the
  // running result of a fold.
  if (!holder || holder.get() == &top) return {Matrix4(), topWorld};
  // Up to the world and back down into top: a holder at x = 7 under a top at x = 5 gives a move of
  // 2. If top's matrix has no inverse, a default Matrix4 takes the inverse's place.
  return {holder->GetWorldMatrix() * topWorld.Inverse().value_or(Matrix4()), topWorld};
}

// Unlike DrawableTransform, this includes the local matrix of the target: a node at x = 2 directly
// under a target at x = 5 gives 7. The result is nullopt when the target is not the node or one of
// its ancestors.
std::optional<Matrix4> GetTranformMatrixFrom(const std::shared_ptr<Node>& from, const Node& to) {
  if (!from) return std::nullopt;
  Matrix4 matrix = from->GetLocalMatrix();
  if (from.get() == &to) return matrix;
  for (auto up = from->GetParent(); up; up = up->GetParent()) {
    matrix = matrix * up->GetLocalMatrix();
    if (up.get() == &to) return matrix;
  }
  return std::nullopt;
}

void BindJoints(const std::shared_ptr<Node>& root, const Scene& scene) {
  if (!root) return;
  for (const auto& binding : scene.jointsMap) {
    const std::shared_ptr<Joint>& joint = binding.first;
    if (binding.second.empty()) continue;
    VisitTree(root->FindNode(binding.second), [&](const std::shared_ptr<Node>& node) {
      const auto& drawable = node->GetDrawable();
      if (!drawable) return;
      if (!drawable->GetSkin()) {
        // A skin made here has one slot, and each binding writes slot 0, so the last joint bound
        // to a drawable is the one it keeps there.
        auto skin = std::make_shared<MeshSkin>();
        skin->SetJointCount(1);
        drawable->SetSkin(std::move(skin));
      }
      drawable->GetSkin()->SetJoint(joint, 0);
    });
  }
}

// Gathers the values of every constraint that lists the bone; a bone that none lists gets an empty
// record.
Record GetBoneNameConstraint(std::string_view boneName, const Scene& scene) {
  Record merged;
  for (const auto& [id, constraint] : scene.boneNameConstraint) {
    if (std::ranges::find(constraint.names, boneName) == constraint.names.end()) continue;
    merged.Merge(constraint.values);
  }
  return merged;
}

std::string GetBoneCombineName(std::string_view boneName, const Scene& scene) {
  return std::string(boneName) + " " + Serialise(Value(GetBoneNameConstraint(boneName, scene)));
}

void CombineBoneName(const Scene& scene) {
  for (const auto& [joint, id] : scene.jointsMap) {
    // The constraints are looked up by the plain name, so the lookup has to come before the joint
    // takes the combined one.
    joint->SetId(GetBoneCombineName(joint->GetId(), scene));
  }
}

std::string MatrixToString(const Matrix4& matrix) {
  List numbers;
  for (double number : matrix.elements) numbers.emplace_back(number);
  return Serialise(Value(std::move(numbers)));
}

std::string GetXml(const Scene& scene) {
  std::string text = "<scene>";
  // The opening tag is written on the way down and the closing one after the children, so the
  // elements nest as the nodes do.
  VisitNode(
      scene.GetFirstNode(),
      [&](const std::shared_ptr<Node>& node) {
        text += "<node id=\"" + node->GetId() + "\" type=\"" + node->GetTypeName() + "\" ";
        text += " matrix=\"" + AttributeMatrix(node->GetLocalMatrix()) + "\" ";
        if (const auto* shaped = dynamic_cast<const ShapeNode*>(node.get())) {
          // An op that is empty or the word "nil" counts as none and is left out.
          if (!shaped->GetOp().empty() && shaped->GetOp() != "nil") {
            text += " op=\"" + shaped->GetOp() + "\" ";
          }
          if (const auto& color = shaped->GetColor()) {
            text += " color=\"" +
                    Serialise(List{(*color)[0], (*color)[1], (*color)[2], (*color)[3]}) + "\" ";
          }
        }
        if (node->GetOpEnabled()) text += " op_enabled=\"true\" ";
        text += ">";
        if (const auto& drawable = node->GetDrawable()) {
          text += "<model>";
          if (const auto& shape = drawable->GetShape()) {
            // The box holds the three lows, then the three highs: 0, 0, 0, 10, 20, 5 gives the
            // size 10, 20, 5.
            const auto box = shape->BoundingBox();
            const Matrix4 own{shape->GetMatrix()};
            text += " <shape size=\"" +
                    Serialise(List{box[3] - box[0], box[4] - box[1], box[5] - box[2]}) +
                    "\" box=\"" + Serialise(List{box[0], box[1], box[2], box[3], box[4], box[5]}) +
                    "\" matrix=\"" + MatrixToString(own) + "\" world_matrix=\"" +
                    MatrixToString(own * node->GetWorldMatrix()) + "\"/>";
          }
          text += "</model>";
          if (const auto& skin = drawable->GetSkin()) {
            text += "<joints>";
            for (int i = 0; i < skin->GetJointCount(); ++i) {
              const auto joint = skin->GetJoint(i);
              text += "<joint id=\"" + (joint ? joint->GetId() : std::string()) + "\"/>";
            }
            text += "</joints>";
          }
        }
      },
      [&](const std::shared_ptr<Node>&) { text += "</node>"; });
  return text + "</scene>";
}

void ClearNodesId(const std::shared_ptr<Node>& top) {
  VisitTree(top, [](const std::shared_ptr<Node>& node) { node->SetId({}); });
}

std::optional<std::string> ReadFile(const std::string& fileName, bool forcedLoad) {
  if (fileName.empty()) return std::nullopt;
  auto& entry = Use<Caches>().brepShapesCache[fileName];
  // A remembered failure is answered from here too, as nullopt, until a forced load.
  if (!forcedLoad && entry.loaded) return entry.content;
  const auto path = fs::FindResource(fileName);
  // A name that is not found as a resource is tried as a plain path. If a forced load fails, the
  // content from before stays and is returned.
  if (auto text = path ? fs::ReadFile(*path) : fs::ReadFile(fileName); text) {
    entry.content = std::move(*text);
  }
  entry.loaded = true;
  return entry.content;
}

std::vector<HV> CreateRegularPolygonPoints(std::optional<int> sides, double centerH, double centerV,
                                           double radius) {
  // Fewer than three sides, or none given, makes a triangle, and a negative radius becomes 1. Four
  // sides of radius 1 around 0, 0 give (1, 0), (0, 1), (-1, 0) and (0, -1), up to rounding.
  const int count = sides && *sides >= 3 ? *sides : 3;
  if (radius < 0) radius = 1;
  const double step = 2 * std::numbers::pi / count;
  std::vector<HV> points;
  points.reserve(count);
  for (int k = 0; k < count; ++k) {
    points.push_back(
        {centerH + radius * std::cos(k * step), centerV + radius * std::sin(k * step)});
  }
  return points;
}

std::vector<Segment> CreateRegularPolygonPointsInPlane(std::string_view plane,
                                                       std::optional<int> sides, double centerH,
                                                       double centerV, double radius) {
  const auto points = CreateRegularPolygonPoints(sides, centerH, centerV, radius);
  std::vector<Segment> segments;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const HV& a = points[i];
    // The remainder closes the outline: with three points, the last segment runs from point 2 back
    // to point 0.
    const HV& b = points[(i + 1) % points.size()];
    segments.push_back(
        {GetPositionHVInPlane(plane, a.h, a.v), GetPositionHVInPlane(plane, b.h, b.v)});
  }
  return segments;
}

zemoce::Point3 GetPositionHVInPlane(std::string_view plane, double h, double v) {
  if (plane == "xy") return {h, v, 0};
  if (plane == "yz") return {0, h, v};
  if (plane == "xz") return {h, 0, v};
  // An unknown plane gives the same default point for any h and v.
  return {};
}

void ApplyMeshing(Meshing meshing) {
  // Takes effect only when both values are given. The setting is stored in the state, so it also
  // holds for later exports that bring none.
  if (meshing.liner && meshing.angular) {
    Use<MeshingSettings>().deflection = {.linear = *meshing.liner, .angular = *meshing.angular};
  }
}

bool SaveSceneToStl(const std::string& fileName, Scene* scene, bool bRun, bool swapYZ, bool binary,
                    bool bEncodeBase64, bool includeColor, Meshing meshing) {
  if (!scene) return false;
  if (bRun) Run(*scene, false);
  ApplyMeshing(meshing);
  std::string content = scene->ToStlString(swapYZ, binary, bEncodeBase64, includeColor);
  // The file gets the decoded bytes, not the base64 text. A text that cannot be decoded becomes
  // empty, which SaveFile refuses.
  if (bEncodeBase64) content = base64::Decode(content).value_or("");
  return SaveFile(fileName, content);
}

bool SaveSceneToIges(const std::string& fileName, Scene* scene, bool bRun) {
  if (!scene) return false;
  if (bRun) Run(*scene, false);
  return scene->ToIgesFile(fileName);
}

bool SaveSceneToStep(const std::string& fileName, Scene* scene, bool bRun) {
  if (!scene) return false;
  if (bRun) Run(*scene, false);
  return scene->ToStepFile(fileName);
}

bool SaveSceneToGltf(const std::string& fileName, Scene* scene, bool bRun, Meshing meshing) {
  if (!scene) return false;
  if (bRun) Run(*scene, false);
  ApplyMeshing(meshing);
  return SaveFile(fileName, scene->ToGltfString());
}

bool SaveSceneToKelvo(const std::string& fileName, Scene* scene, Meshing meshing) {
  if (!scene) return false;
  // ToKelvo does not fold by itself, so the fold has to come first; other callers must see to it
  // themselves.
  Run(*scene, false);
  // Without a template there is no content, and the empty text makes SaveFile return false without
  // touching the file.
  return SaveFile(fileName, ToKelvo(scene, meshing).value_or(""));
}

std::optional<std::string> ToKelvo(Scene* scene, Meshing meshing) {
  if (!scene) return std::nullopt;
  ApplyMeshing(meshing);
  return UnionKelvoTemplate(scene->ToKelvo(scene->maxTriangleCnt), true);
}

std::optional<std::string> UnionKelvoTemplate(const std::optional<std::string>& content,
                                              bool isBase64) {
  const std::string head = LoadKelvoTemplateFromDisc().value_or("");
  if (head.empty() || !content) return std::nullopt;
  // The template goes in front as it is, so an encoded body must be decoded before the two are
  // joined.
  const std::optional<std::string> body = isBase64 ? base64::Decode(*content) : content;
  if (!body) return std::nullopt;
  return head + *body;
}

std::optional<std::string> LoadKelvoTemplateFromDisc() {
  auto& cached = Use<Caches>().kelvoTemplateData;
  if (cached) return cached;
  const auto path = fs::FindResource(kKelvoTemplate);
  if (!path) return std::nullopt;
  auto text = fs::ReadFile(*path);
  if (!text) return std::nullopt;
  cached = std::move(*text);
  return cached;
}

bool SaveFile(const std::string& fileName, std::string_view content) {
  // Empty content counts as a failed export and is refused without a log line; a failed write is
  // logged.
  if (content.empty() || fileName.empty()) return false;
  const auto written = fs::WriteFile(fileName, content, {.durable = false});
  if (!written) log::Error(kTag, "{}", written.Message());
  return static_cast<bool>(written);
}

void LoadPlugin(std::function<void(bool)> callback) {
  Use<ZemOceConnection>().Load({.zemOceDll = PluginFile()}, std::move(callback));
}

std::string ExportSingleShape(const ShapePtr& shape, const zemoce::Point3& position,
                              const Rgba& colour) {
  // The scene serves this one call and holds a single node without an op, so no fold is needed
  // before the export.
  auto scene = std::make_shared<Scene>("");
  auto node = scene->AddNode("");
  node->SetTranslation(position.x, position.y, position.z);
  node->SetColor(colour);
  node->SetDrawable(std::make_shared<ShapeModel>(shape));
  return scene->ToGltfString();
}

}  // namespace tovimar::zazovu2::SceneHelper
