/*
 * Builds a tree of shape nodes step by step, with Create starting an empty scene and the other
 * calls adding to it. The state they share is the current node, which receives new children, the
 * selected node, which later calls act on by default, and the current stage, where names are
 * looked up. Push calls open a node and put it on the scene's stack, and pop calls close it again.
 * Primitives, imports and kernel results all join the tree through AddShapeNode, which selects the
 * new node but leaves the current one in place.
 */
#include "Mod/ZazOvu2/Blocks/ShapeBuilder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "Mod/ZazOvu2/SceneHelper.h"
#include "Mod/ZazOvu2/kernel/CheckedKernel.h"
#include "Mod/ZazOvu2/kernel/Connection.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/data/Encoding.h"
#include "engine/fs/Files.h"
#include "engine/fs/Paths.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/State.h"

namespace tovimar::zazovu2 {
namespace {

constexpr std::string_view kDefaultColorText = "#ffc658";
constexpr std::string_view kRunningNodeType = "runningNodeType";
constexpr std::string_view kBrepSample = "Mod/ZazOvu2/BrepShapes/sphere.brep";
/// The installed CJK font, in place of the Windows fonts that programs name.
constexpr std::string_view kFallbackFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

/// "#rrggbb" or "#rrggbbaa" into values of 0 to 255; parts it cannot read stay 255.
std::array<double, 4> ReadColorText(std::string_view text) {
  // Starting at 255 makes a missing alpha opaque: "#ffc658" gives 255, 198, 88, 255.
  std::array<double, 4> parts{255, 255, 255, 255};
  if (text.starts_with('#')) text.remove_prefix(1);
  for (std::size_t i = 0; i < parts.size() && 2 * i + 2 <= text.size(); ++i) {
    int value = 0;
    const auto [end, error] =
        std::from_chars(text.data() + 2 * i, text.data() + 2 * i + 2, value, 16);
    // Both digits of a pair must be consumed, so "1g" stops the loop instead of counting as 1.
    if (error != std::errc() || end != text.data() + 2 * i + 2) break;
    parts[i] = value;
  }
  return parts;
}

// Scales to the range 0 to 1, so the default colour becomes about 1, 0.776, 0.345, 1.
Rgba FromText(std::string_view text) {
  const auto parts = ReadColorText(text);
  return {parts[0] / 255, parts[1] / 255, parts[2] / 255, parts[3] / 255};
}

Value ColorValue(const Rgba& color) { return List{color[0], color[1], color[2], color[3]}; }

}  // namespace

ShapeBuilder::ShapeBuilder(std::filesystem::path exportFolder)
    : exportFolder_(std::move(exportFolder)) {}

std::string ShapeBuilder::GenerateId() { return Use<Random>().Uuid(); }

// Only nil and the empty string count as empty; the number 0 or an empty list does not.
bool ShapeBuilder::IsEmpty(const Value& text) {
  return text.IsNil() || (text.IsString() && text.AsString()->empty());
}

// Text is true unless it reads "false" in any letter case, so "0" is true. Nil and empty text give
// false, and other values come back unchanged rather than turned into a boolean.
Value ShapeBuilder::GetBoolean(const Value& value) {
  if (IsEmpty(value)) return false;
  if (const std::string* text = value.AsString()) return text::ToLower(*text) != "false";
  return value;
}

// A list is returned as it came, neither filled up to four parts nor scaled.
Value ShapeBuilder::ConverColorToRGBA(const Value& color) {
  if (color.IsList()) return color;
  return ColorValue(ColorOf(color));
}

// Parts that don't convert to a number keep the fallback. List parts are not divided by 255,
// unlike colour text, so callers give them in the 0 to 1 range.
Rgba ShapeBuilder::PartsOf(const Value& list, const Rgba& fallback) {
  Rgba parts = fallback;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    parts[i] = list.At(i).ToNumber().value_or(parts[i]);
  }
  return parts;
}

// Lists fall back to opaque white part by part, while nil, other non-text values, empty text,
// "none" and "nil" give the default colour.
Rgba ShapeBuilder::ColorOf(const Value& color) {
  if (color.IsList()) return PartsOf(color, {1, 1, 1, 1});
  const std::string* text = color.AsString();
  if (!text || text->empty() || *text == "none" || *text == "nil")
    return FromText(kDefaultColorText);
  return FromText(*text);
}

// Resets the builder for a new program. The scene has to exist before the root is added to it, and
// the current node, the selection and the current stage all start at that root.
void ShapeBuilder::Create() {
  Use<AnimationManager>().Clear();
  scene_ = std::make_shared<Scene>(GenerateId());
  scene_->maxTriangleCnt = 0;
  rootNode_ = scene_->AddNode(GenerateId());
  curNode_ = selectedNode_ = curStage_ = rootNode_;
  exportFileContext_.clear();
  // What the last program left open belongs to its scene; a new program starts without it.
  preStage_ = nullptr;
  rootJoint_ = curJoint_ = nullptr;
  curAnimation_ = nullptr;
  curChannelConfig_.reset();
}

ShapeBuilder::NodePtr ShapeBuilder::Open(const Op& op, const std::optional<std::string>& name,
                                         const Rgba& color, bool bOp, std::string_view type) {
  auto node = std::make_shared<ShapeNode>(name && !name->empty() ? *name : GenerateId());
  // An absent operation is left unset here, whereas AddShapeNode would put in "union".
  if (op) node->SetOp(*op);
  node->SetOpEnabled(bOp);
  node->SetColor(color);
  // CreateNode reads this tag later to choose between adding a child and adding a sibling.
  node->SetTag(std::string(kRunningNodeType), std::string(type));
  const NodePtr parent = curNode_ ? curNode_ : rootNode_;
  if (parent) parent->AddChild(node);
  curNode_ = selectedNode_ = node;
  if (scene_) scene_->pushedNodeList.push_back(node);
  return node;
}

ShapeBuilder::NodePtr ShapeBuilder::PushNode(const Op& op, const std::optional<std::string>& name,
                                             const Rgba& color, bool bOp) {
  return Open(op, name, color, bOp, "pushNode");
}

// Closes the innermost pushed node. The current node becomes the parent of the popped one, not the
// previous stack entry: if B was pushed while a created node A was current, popping B returns to
// A. The popped node stays selected, so a following CloneNode or GetEdgeCount works on what was
// just finished.
void ShapeBuilder::PopNode() {
  if (!scene_ || scene_->pushedNodeList.empty()) return;
  NodePtr popped = std::move(scene_->pushedNodeList.back());
  scene_->pushedNodeList.pop_back();
  const NodePtr parent = popped->GetParent();
  curNode_ = parent ? parent : rootNode_;
  selectedNode_ = std::move(popped);
}

ShapeBuilder::NodePtr ShapeBuilder::PushStage(const Op& op, const std::optional<std::string>& name,
                                              const Rgba& color, bool bOp) {
  NodePtr node = Open(op, name, color, bOp, "pushStage");
  // Open leaves curStage_ alone, so this still records the outer stage, which PopStage puts back.
  preStage_ = curStage_;
  curStage_ = node;
  return node;
}

void ShapeBuilder::PopStage() {
  // Returning early keeps the current stage when nothing is open.
  if (!scene_ || scene_->pushedNodeList.empty()) return;
  PopNode();
  curStage_ = preStage_;
  preStage_ = nullptr;
}

// Adds a node that needs no pop, as it never goes on the stack. After a pushed node it becomes a
// child, and after another created node a sibling: push P, create A, create B puts both A and B
// under P.
ShapeBuilder::NodePtr ShapeBuilder::CreateNode(const std::optional<std::string>& name,
                                               const Rgba& color, bool bOp) {
  auto node = std::make_shared<ShapeNode>(name && !name->empty() ? *name : GenerateId());
  node->SetOpEnabled(bOp);
  node->SetColor(color);
  node->SetTag(std::string(kRunningNodeType), "createNode");
  NodePtr parent;
  const auto type = curNode_ ? curNode_->GetTag(std::string(kRunningNodeType)) : std::nullopt;
  if (type == "createNode") {
    parent = curNode_->GetParent();
  } else if (type == "pushNode" || type == "pushStage") {
    parent = curNode_;
  }
  // Reached when the current node carries no known tag, as with the root right after Create, or
  // has no parent.
  if (!parent) parent = curStage_ ? curStage_ : rootNode_;
  if (parent) parent->AddChild(node);
  curNode_ = selectedNode_ = node;
  return node;
}

// Hangs a finished node under the current node and selects it. The current node doesn't move, so
// shapes placed one after another become siblings. Without a current node, the node is returned
// with its operation and colour untouched.
ShapeBuilder::NodePtr ShapeBuilder::AddShapeNode(const NodePtr& node, const Op& op,
                                                 const Rgba& color) {
  if (!node) return nullptr;
  if (curNode_) {
    if (auto* shaped = dynamic_cast<ShapeNode*>(node.get())) {
      shaped->SetOp(op.value_or("union"));
      shaped->SetColor(color);
    }
    curNode_->AddChild(node);
    selectedNode_ = node;
  }
  return node;
}

ShapeBuilder::NodePtr ShapeBuilder::Place(NodePtr node, const Op& op, const Rgba& color) {
  return AddShapeNode(node, op, color);
}

// Wraps a ready kernel shape in a new node, so it joins the tree the same way as a primitive.
ShapeBuilder::NodePtr ShapeBuilder::PlaceShape(const ShapePtr& shape, const Op& op,
                                               const Rgba& color) {
  auto node = std::make_shared<ShapeNode>();
  node->SetDrawable(std::make_shared<ShapeModel>(shape));
  return Place(std::move(node), op, color);
}

// Looks only from the current stage downwards, so a node elsewhere in the tree is not found while
// a stage is open.
ShapeBuilder::NodePtr ShapeBuilder::Find(const std::optional<std::string>& name) const {
  if (!name || name->empty() || !curStage_) return nullptr;
  return curStage_->FindNode(*name);
}

// A missing or empty name means the root here, while Find gives null for it.
ShapeBuilder::NodePtr ShapeBuilder::GetNode(const std::optional<std::string>& name) const {
  if (!name || name->empty()) return rootNode_;
  return Find(name);
}

int ShapeBuilder::GetChildCount(const std::optional<std::string>& name) const {
  const NodePtr node = GetNode(name);
  // -1 tells a node that wasn't found from one with no children, which gives 0.
  return node ? node->GetChildCount() : -1;
}

// Operation and colour are set on the copy alone, so the source keeps its own. Unlike
// AddShapeNode, this selects the copy even when there is no current node to hang it under.
ShapeBuilder::NodePtr ShapeBuilder::CloneNodeObject(const NodePtr& node, const Op& op,
                                                    const Rgba& color) {
  if (!node) return nullptr;
  NodePtr copy = node->Clone();
  if (auto* shaped = dynamic_cast<ShapeNode*>(copy.get())) {
    shaped->SetOp(op.value_or("union"));
    shaped->SetColor(color);
  }
  // Runs before the copy joins the tree, and on the copy only.
  SceneHelper::ClearNodesId(copy);
  if (curNode_) curNode_->AddChild(copy);
  selectedNode_ = copy;
  return copy;
}

ShapeBuilder::NodePtr ShapeBuilder::CloneNode(const Op& op, const Rgba& color) {
  return CloneNodeObject(selectedNode_, op, color);
}

ShapeBuilder::NodePtr ShapeBuilder::CloneNodeByName(const Op& op,
                                                    const std::optional<std::string>& name,
                                                    const Rgba& color) {
  return CloneNodeObject(Find(name), op, color);
}

void ShapeBuilder::DeleteNode(const std::optional<std::string>& name) {
  const NodePtr node = Find(name);
  // Removing either of these would leave the builder pointing at a node outside the tree.
  if (!node || node == curNode_ || node == selectedNode_) return;
  if (const NodePtr parent = node->GetParent()) parent->RemoveChild(node);
}

void ShapeBuilder::Deflection(Num liner, Num angular) {
  // A NaN would pass the clamps below and reach the meshing.
  if (liner) CheckLength("deflection", "the linear deflection", *liner);
  if (angular) CheckLength("deflection", "the angular deflection", *angular);
  // An omitted value keeps the earlier setting, clamped again. A linear value of 50 that passes
  // the check becomes 10, and an angular one of 200 becomes 180.
  liner_ = std::clamp(liner.value_or(liner_), 0.001, 10.0);
  angular_ = std::clamp(angular.value_or(angular_), 1.0, 180.0);
}

void ShapeBuilder::SetMaxTrianglesCnt(Num count) {
  // A missing or negative count becomes 0, the value Create also sets.
  if (scene_) scene_->maxTriangleCnt = std::max(0, Pick(count.value_or(0)));
}

int ShapeBuilder::GetEdgeCount() const {
  if (!selectedNode_ || !selectedNode_->GetDrawable() ||
      !selectedNode_->GetDrawable()->GetShape()) {
    return 0;
  }
  return selectedNode_->GetDrawable()->GetShape()->EdgeCount();
}

// Primitives and imports.

ShapeBuilder::NodePtr ShapeBuilder::Primitive(std::string_view typeName, const Op& op, List values,
                                              const Rgba& color) {
  // The cast gives null both for an unknown class and for a node that isn't a primitive, and then
  // nothing is added to the tree.
  auto node = std::dynamic_pointer_cast<PrimitiveNode>(CreateShapeNodeOfClass(typeName));
  if (!node) return nullptr;
  node->SetValue(values);
  return Place(std::move(node), op, color);
}

// Resolves the font to a file path before the node is filled. If the font isn't text or can't be
// resolved, the caller still gets a node, but one without values that is neither in the tree nor
// selected.
ShapeBuilder::NodePtr ShapeBuilder::Text3d(const Op& op, const Value& text, const Value& font,
                                           Num size, Num height, const Rgba& color) {
  auto node = std::make_shared<PrimitiveNode>("ShapeNodeText");
  const std::string* name = font.AsString();
  if (!name) return node;
  // A font file of the assets or of the program's folder, then a system font by name; the Windows
  // names fall back to the installed CJK font.
  std::optional<std::string> path;
  if (const auto found = fs::FindResource(*name)) path = found->string();
  // An asset of the same name wins over a file in the program's folder.
  if (const auto own = fs::Confine(exportFolder_, *name); !path && own && fs::IsFile(*own)) {
    path = own->string();
  }
  static const std::map<std::string, std::string, std::less<>> kFonts = {
      {"MSYH", "C:/WINDOWS/FONTS/MSYH.TTC"},
      {"SIMSUN", "C:/WINDOWS/FONTS/SIMSUN.TTC"},
      {"SIMFANG", "C:/WINDOWS/FONTS/SIMFANG.TTF"},
      {"SIMKAI", "C:/WINDOWS/FONTS/SIMKAI.TTF"},
  };
  if (!path) {
    // The lookup is case-sensitive, so "MSYH" is known and "msyh" is not.
    const auto known = kFonts.find(*name);
    if (known == kFonts.end()) return node;
    path = std::filesystem::is_regular_file(known->second) ? known->second
                                                           : std::string(kFallbackFont);
  }
  node->SetValue({text.TextOr(), *path, size.value_or(1), height.value_or(0.1)});
  return Place(std::move(node), op, color);
}

// Resolves a file name against the export folder; a refusal is logged and reaches the caller as an
// empty result.
std::optional<std::filesystem::path> ShapeBuilder::Confined(const std::string& fileName) const {
  const auto path = fs::Confine(exportFolder_, fileName);
  if (!path) {
    log::Error(SceneHelper::kTag, "{}: {}", fileName, path.Message());
    return std::nullopt;
  }
  return *path;
}

ShapeBuilder::NodePtr ShapeBuilder::ImportStl(const Op& op,
                                              const std::optional<std::string>& fileName,
                                              const Rgba& color, bool swapYZ) {
  if (!fileName || fileName->empty()) return nullptr;
  const auto path = Confined(*fileName);
  if (!path) return nullptr;
  const auto bytes = fs::ReadFile(*path);
  if (!bytes) {
    log::Error(SceneHelper::kTag, "{}", bytes.Message());
    return nullptr;
  }
  // The file content is raw, hence no base64 decoding.
  return ImportStlFromStr(op, color, swapYZ, false, *bytes);
}

ShapeBuilder::NodePtr ShapeBuilder::ImportStlFromStr(const Op& op, const Rgba& color, bool swapYZ,
                                                     bool isBase64,
                                                     const std::optional<std::string>& data) {
  if (!data) return nullptr;
  // Data that fails to decode ends in a null result before the kernel is called.
  const std::optional<std::string> bytes = isBase64 ? base64::Decode(*data) : data;
  if (!bytes) return nullptr;
  return PlaceShape(CurrentKernel().ImportStlBuffer(*bytes, swapYZ), op, color);
}

ShapeBuilder::NodePtr ShapeBuilder::ImportBrepFromStr(const Op& op, const Rgba& color,
                                                      bool /*swapYZ*/, bool isBase64,
                                                      const std::optional<std::string>& data) {
  if (!data) return nullptr;
  const std::optional<std::string> text = isBase64 ? base64::Decode(*data) : data;
  if (!text) return nullptr;
  return PlaceShape(CurrentKernel().ImportBrep(*text), op, color);
}

// Hands the text to a primitive node as its value, whereas ImportBrepFromStr has the kernel read
// it at once and places the resulting shape.
ShapeBuilder::NodePtr ShapeBuilder::CreateFromBrep(const Op& op,
                                                   const std::optional<std::string>& brep,
                                                   const Rgba& color) {
  if (!brep) return nullptr;
  return Primitive("ShapeNodeBrep", op, {*brep}, color);
}

ShapeBuilder::NodePtr ShapeBuilder::CreateFromBrepTest(const Op& op, const Rgba& color) {
  return CreateFromBrep(op, SceneHelper::ReadFile(std::string(kBrepSample), true), color);
}

// Rounds or chamfers edges of an existing node and changes its shape in place, without adding a
// node. Edges are chosen by an axis or plane name, by one index or by a list of indices; an
// unknown name or another type of value leaves the node as it is.
void ShapeBuilder::Round(const NodePtr& node, const Value& axisAxisPlane, Num radius,
                         bool chamfer) {
  if (!node) return;
  zemoce::EdgeChoice edges;
  if (const std::string* axes = axisAxisPlane.AsString()) {
    // One letter, or "xyz", fills the axis mask, while two letters name a plane and fill its
    // normal: "xy" gives 0, 0, 1. The half that isn't used stays zero.
    static const std::map<std::string, std::pair<std::array<double, 3>, std::array<double, 3>>,
                          std::less<>>
        kChoices = {
            {"xyz", {{1, 1, 1}, {0, 0, 0}}}, {"x", {{1, 0, 0}, {0, 0, 0}}},
            {"y", {{0, 1, 0}, {0, 0, 0}}},   {"z", {{0, 0, 1}, {0, 0, 0}}},
            {"xy", {{0, 0, 0}, {0, 0, 1}}},  {"xz", {{0, 0, 0}, {0, 1, 0}}},
            {"yz", {{0, 0, 0}, {1, 0, 0}}},
        };
    const auto found = kChoices.find(*axes);
    if (found == kChoices.end()) return;
    edges.axisMask = found->second.first;
    edges.planeNormal = found->second.second;
  } else if (const auto number = axisAxisPlane.AsNumber()) {
    edges.edges = {Pick(*number)};
  } else if (const List* list = axisAxisPlane.AsList()) {
    for (const Value& item : *list) edges.edges.push_back(Pick(item.ToNumber().value_or(0)));
  } else {
    return;
  }
  // Has to come before the drawable is read, so that a shape set by running the node is the one
  // rounded.
  SceneHelper::RunNode(node);
  const auto& drawable = node->GetDrawable();
  if (!drawable || !drawable->GetShape()) return;
  zemoce::Kernel& kernel = CurrentKernel();
  const double amount = radius.value_or(0);
  ShapePtr result = chamfer ? kernel.Chamfer(*drawable->GetShape(), amount, edges)
                            : kernel.Fillet(*drawable->GetShape(), amount, edges);
  // If the kernel gives no shape, the node keeps the one it had.
  if (result && !result->IsNull()) drawable->SetShape(std::move(result));
}

}  // namespace tovimar::zazovu2
