/*
 * Searches a node's shape for topological parts and runs named kernel operations on it. The search
 * decodes the kernel's JSON answer and leaves the scene tree alone, while an operation sends its
 * input as text and adds the result as a new node through PlaceShape. Both give an empty result
 * when the node has no shape.
 */
#include "Mod/ZazOvu2/Blocks/ShapeBuilder.h"
#include "Mod/ZazOvu2/SceneHelper.h"
#include "Mod/ZazOvu2/kernel/Connection.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"

// The topology search and the part-design operations of the shape builder.

namespace tovimar::zazovu2 {
namespace {

constexpr double kDefaultDeflection = 0.5;

}  // namespace

Value ShapeBuilder::FindAllToposNode(const NodePtr& node, const Value& types, Num line,
                                     Num angular) {
  if (!node || !node->GetDrawable() || !node->GetDrawable()->GetShape()) return {};
  std::vector<std::string> kinds;
  for (const Value& kind : types.Items()) kinds.push_back(kind.TextOr());
  if (kinds.empty()) kinds = {"edges", "faces", "shells", "solids"};
  const std::string text = CurrentKernel().TopoExplorerFindAllToposToString(
      *node->GetDrawable()->GetShape(), kinds,
      {.linear = line.value_or(kDefaultDeflection),
       .angular = angular.value_or(kDefaultDeflection)});
  const auto found = json::Decode(text);
  if (!found) return {};
  log::Info(SceneHelper::kTag, "================findAllToposToJson{}", text);
  return *found;
}

Value ShapeBuilder::FindAllToposByName(const std::optional<std::string>& name, const Value& types,
                                       Num line, Num angular) {
  // Without a name the selected node is searched; a given name is looked up from the root, not
  // from the current stage as Find does.
  const NodePtr node = !name ? selectedNode_ : (rootNode_ ? rootNode_->FindNode(*name) : nullptr);
  return FindAllToposNode(node, types, line, angular);
}

ShapeBuilder::NodePtr ShapeBuilder::TopoOperationOnRun(const std::string& action,
                                                       const NodePtr& node, const Value& input,
                                                       const Rgba& color) {
  if (!node || input.IsNil()) return nullptr;
  // Text goes to the kernel as it is, since encoding it again would turn JSON text into a quoted
  // string.
  const std::string text = input.IsString() ? *input.AsString() : json::Encode(input);
  const auto& drawable = node->GetDrawable();
  if (!drawable || !drawable->GetShape()) return nullptr;
  const ShapePtr result = CurrentKernel().TopoOperationOnRun(action, *drawable->GetShape(), text);
  // A failed operation gives a null shape, which is neither placed nor returned.
  if (!result || result->IsNull()) return nullptr;
  // With no operation given, AddShapeNode falls back to "union".
  return PlaceShape(result, std::nullopt, color);
}

}  // namespace tovimar::zazovu2
