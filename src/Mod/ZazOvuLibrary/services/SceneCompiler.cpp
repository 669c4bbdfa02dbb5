/*
 * Walks the scene once and folds its booleans from the leaves up. On the way down a stack records
 * which node collects operands and which colour applies; drawables are pushed to that collecting
 * node as they are met. On the way up each node combines what it has collected and hands the
 * result to the collector above it. What ends up on the scene itself becomes the list of meshes.
 */
#include "Mod/ZazOvuLibrary/services/SceneCompiler.h"

#include "Mod/ZazOvuLibrary/drawables/CAGModel.h"
#include "Mod/ZazOvuLibrary/utils/matrix_decomp.h"
#include "engine/core/Log.h"
#include "engine/runtime/Stopwatch.h"

namespace tovimar::cad {
namespace {

enum class Action { Union, Difference, Intersection };

std::string ActionNameOf(const Node& node) {
  // get_if accepts the null pointer of an untagged node, so both a node without the tag and a tag
  // that is not text read as "empty", which ActionNamed does not know.
  const auto* name = std::get_if<std::string>(node.GetTag(kActionTag));
  return name ? *name : "empty";
}

std::optional<Action> ActionNamed(std::string_view name) {
  if (name == "union") return Action::Union;
  if (name == "difference") return Action::Difference;
  if (name == "intersection") return Action::Intersection;
  return std::nullopt;
}

template <typename Model>
auto Perform(Action action, Model& pre, Model& cur) {
  // The return type follows the model: two areas give an area and two solids a solid, which Step
  // and its callers rely on.
  if (action == Action::Union) return pre.Union(cur);
  return action == Action::Difference ? pre.Subtract(cur) : pre.Intersect(cur);
}

std::shared_ptr<CSGModel> AsSolid(const DrawablePtr& drawable) {
  // Areas must be recognised first, because the static cast below checks nothing and holds only
  // for drawables that are solids already.
  if (const auto shape = std::dynamic_pointer_cast<CAGModel>(drawable)) return shape->ToCSGModel();
  return std::static_pointer_cast<CSGModel>(drawable);
}

class SceneCompiler {
 public:
  // The scene is the first collector, so a drawable with no action above it goes there. This entry
  // is never popped, which keeps back() valid throughout the walk.
  explicit SceneCompiler(Scene& scene) : scene_(scene), inherited_{{.actionNode = &scene}} {}

  std::vector<common::Mesh> Compile() {
    scene_.Visit([this](Node& node) { Enter(node); }, [this](Node& node) { Leave(node); });
    std::vector<common::Mesh> meshes;
    for (const DrawablePtr& drawable : scene_.PopAllActionParams()) {
      // A drawable that yields no mesh is left out, so the list can be shorter than the operands.
      if (auto mesh = drawable->ToMesh()) meshes.push_back(*std::move(mesh));
    }
    return meshes;
  }

 private:
  /// What the nearest tags at or above a node say.
  struct Inherited {
    Node* actionNode;
    // Points into the tag of a node, so colour tags must not be changed while the walk is running.
    const Triple* color = nullptr;
  };

  void Enter(Node& node) {
    // Starts as a copy of the parent's entry and replaces only what this node's tags state. As the
    // node's own action counts too, a tagged node with a drawable becomes the collector of that
    // drawable.
    Inherited here = inherited_.back();
    if (node.HasTag(kActionTag)) here.actionNode = &node;
    if (const auto* color = std::get_if<Triple>(node.GetTag(kColorTag))) here.color = color;
    inherited_.push_back(here);

    const DrawablePtr& drawable = node.GetDrawable();
    if (drawable && drawable->HasModelNode()) {
      log::Info("CSG", "begin drawable_node with {} polygons/sides", drawable->GetElements());
      HandOver(drawable, here.color, *here.actionNode);
    } else {
      log::Info("CSG", "begin node with ({}) tag", ActionNameOf(node));
    }
  }

  void Leave(Node& node) {
    // The colour is read before the pop, since the result takes the colour that holds at this
    // node. The collector is read after it, since the result belongs to the node above: under a
    // union, a difference pushes its result to the union. Without the pop it would push to itself
    // after its operands were already taken.
    const Triple* color = inherited_.back().color;
    inherited_.pop_back();
    const std::vector<DrawablePtr> operands = node.PopAllActionParams();
    // Nodes that collected nothing end here.
    if (operands.empty()) return;

    const Stopwatch stopwatch;
    const DrawablePtr result = DoDrawableAction(operands, node);
    log::Info("CSG",
              "drawable_node action ({}: with {} nodes) finished in {:.3f} seconds with {} "
              "polygons(sides)",
              ActionNameOf(node), operands.size(), stopwatch.Seconds(), result->GetElements());
    HandOver(result, color, *inherited_.back().actionNode);
  }

  static void HandOver(const DrawablePtr& drawable, const Triple* color, Node& actionNode) {
    // With no colour tag at or above the node, the drawable keeps the colour it has.
    if (color) drawable->SetColor(*color);
    actionNode.PushActionParam(drawable);
  }

  DrawablePtr DoDrawableAction(const std::vector<DrawablePtr>& operands, Node& operationNode) {
    const std::optional<Action> action = ActionNamed(ActionNameOf(operationNode));
    // Nothing is computed here; one drawable is carried over to this node and passed on.
    if (operands.size() == 1 || !action) {
      // Of several operands, an action that nobody knows leaves the second.
      const DrawablePtr& only = operands[operands.size() == 1 ? 0 : 1];
      only->CarryInto(operationNode);
      return only;
    }
    DrawablePtr result = operands.front();
    // Folds from the left, so a difference of A, B and C is (A - B) - C. The first operand is the
    // one that is cut.
    for (std::size_t i = 1; i < operands.size(); ++i) {
      result = OperateTwoNodes(result, operands[i], *action, operationNode);
    }
    return result;
  }

  /// Two areas in one plane give an area; every other pair is combined as solids.
  DrawablePtr OperateTwoNodes(const DrawablePtr& pre, const DrawablePtr& cur, Action action,
                              Node& operationNode) {
    // Both transforms are taken relative to the operation node, and before Step changes either
    // model.
    const Matrix4 preTransform = pre->GetMeshTransform(operationNode);
    const Matrix4 curTransform = cur->GetMeshTransform(operationNode);
    auto* const preShape = dynamic_cast<CAGModel*>(pre.get());
    auto* const curShape = dynamic_cast<CAGModel*>(cur.get());
    if (preShape && curShape) {
      // The current operand comes first in this call, the reverse of the order in Step.
      const ShapeCombination flat = CanCombineToShape(curTransform, preTransform);
      if (flat.sameIn2D) {
        // When the planes agree, the areas are combined under the adjusted transforms, and the
        // placement set afterwards carries the change that both had in common.
        const auto shape =
            Step(*preShape, flat.newPre, *curShape, flat.newCur, action, operationNode);
        shape->SetPlacement(flat.newTransform.value_or(Matrix4{}));
        return shape;
      }
    }
    // AsSolid returns temporary owners, which live until the end of this statement and so cover
    // the whole call to Step.
    return Step(*AsSolid(pre), preTransform, *AsSolid(cur), curTransform, action, operationNode);
  }

  template <typename Model>
  auto Step(Model& pre, const Matrix4& preTransform, Model& cur, const Matrix4& curTransform,
            Action action, Node& operationNode) -> decltype(Perform(action, pre, cur)) {
    Stopwatch stopwatch;
    // Both operands are brought into the space of the operation node before the boolean, as their
    // coordinates could not be compared otherwise. This changes the operands themselves.
    cur.ApplyTransform(curTransform, operationNode);
    pre.ApplyTransform(preTransform, operationNode);
    scene_.Log(fmt::format("1.finished applyTransform in {:.3f} seconds", stopwatch.Lap()));
    auto result = Perform(action, pre, cur);
    scene_.Log(fmt::format("2.finished boolOperation in {:.3f} seconds", stopwatch.Lap()));
    // From here the result belongs to the operation node, against which the next step of the fold
    // asks for its transform.
    result->SetNode(&operationNode);
    scene_.Log(
        fmt::format("3.finished applyTransform for new node in {:.3f} seconds", stopwatch.Lap()));
    return result;
  }

  Scene& scene_;
  /// For the scene, and for each node on the way down to the present one.
  std::vector<Inherited> inherited_;
};

}  // namespace

std::vector<common::Mesh> GetRenderList(Scene& scene) { return SceneCompiler(scene).Compile(); }

}  // namespace tovimar::cad
