#include "Mod/DivivurOravEroruvAra/App/ui/Trash/trash/ComponentBackup.h"

#include <map>

#include "Mod/DivivurOravEroruvAra/App/ui/Core/Component.h"
#include "Mod/DivivurOravEroruvAra/App/ui/Core/Parser.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/PrettyPrinter.h"
#include "engine/core/ScopeExit.h"
#include "engine/data/Pattern.h"

namespace tovimar::ruz::early::ComponentBackup {
namespace {

Record EvaluateAttributes(Component& component, const Record& written) {
  static const Pattern kDirective("^v%-(%a+):(.+)$");
  static const Pattern kPadding("^%s*(.-)[;%s]*$");
  Record attr = written;
  for (const auto& [name, value] : written) {
    const auto directive = kDirective.Find(name);
    if (!directive) continue;
    const std::string target(directive->captures[1]);
    if (directive->captures[0] == "bind") attr.Set(target, component.ExecTextCode(value.TextOr()));
    if (directive->captures[0] != "on") continue;
    const std::string code = kPadding.Replace(value.TextOr(), "%1");
    attr.Set("on" + target, MakeHandler(component, code, code.ends_with(')')));
  }
  return attr;
}

NodePtr CopyForIteration(const Node& node) {
  NodePtr copy = node.Clone();
  copy->attr.Erase("v-for");
  return copy;
}

class ThreePasses {
 public:
  explicit ThreePasses(Component& component) : component_(component) {}

  void Run(const NodePtr& node, Pieces& out) {
    const auto holder = std::make_shared<Node>(Node{.children = {node->Clone()}});
    // The copy is no longer the template's root, which stands for a div.
    if (component_.IsTemplateRoot(node)) holder->children[0]->name = "div";
    Walk(*holder, &ThreePasses::ExpandLoops);
    Walk(*holder, &ThreePasses::ApplyConditions);
    Walk(*holder, &ThreePasses::EvaluateNode);
    for (const NodePtr& root : holder->children) XmlNodeToPageElement(root, out);
  }

 private:
  [[nodiscard]] auto EnterScopeOf(const Node& node) {
    component_.PushScope(scopes_[&node]);
    return ScopeExit([this] { component_.PopScope(); });
  }

  void Walk(Node& node, void (ThreePasses::*pass)(Node&)) {
    const auto scope = EnterScopeOf(node);
    (this->*pass)(node);
    for (const NodePtr& child : node.children) Walk(*child, pass);
  }

  void ExpandLoops(Node& parent) {
    for (const NodePtr& child : std::exchange(parent.children, {})) {
      const auto loop = EvaluateLoop(component_, *child);
      if (!loop) parent.children.push_back(child);
      for (std::size_t i = 0; loop && i < loop->items.size(); ++i) {
        Record& scope = scopes_[parent.children.emplace_back(CopyForIteration(*child)).get()] = {};
        scope.Set(loop->itemName, loop->items[i]);
        if (loop->indexName) scope.Set(*loop->indexName, i + 1);
      }
    }
  }

  void ApplyConditions(Node& parent) {
    std::erase_if(parent.children, [this](const NodePtr& child) {
      const std::string condition = child->attr["v-if"].TextOr();
      const auto scope = EnterScopeOf(*child);
      return !condition.empty() && !component_.ExecTextCode(condition).IsTruthy();
    });
  }

  void EvaluateNode(Node& node) {
    static const Pattern kOnePlaceholder("^{{(.-)}}");
    node.attr = EvaluateAttributes(component_, node.attr);
    const auto placeholder = kOnePlaceholder.Find(node.text);
    if (!placeholder || placeholder->end != node.text.size()) return;
    const Value value = component_.ExecTextCode(placeholder->captures[0]);
    if (!value.IsNil()) node.text = value.ToString();
  }

  void XmlNodeToPageElement(const NodePtr& node, Pieces& out) {
    if (node->IsText()) return AppendText(node, node->text, out);
    AppendElement(component_, node, node->attr, out,
                  std::bind_front(&ThreePasses::XmlNodeToPageElement, this));
  }

  Component& component_;
  /// The names that a loop has given each of its copies.
  std::map<const Node*, Record> scopes_;
};

}  // namespace

void ParseXmlNode(Component& component, const NodePtr& node, Pieces& out) {
  ThreePasses(component).Run(node, out);
}

void ParseXmlNodeRecursive(Component& component, const NodePtr& node, Pieces& out) {
  if (node->IsText()) {
    const auto show = [](const Value& value, std::string_view placeholder) {
      return value.TextOr(placeholder);
    };
    return AppendText(node, Interpolate(component, node->text, show), out);
  }
  if (const auto loop = EvaluateLoop(component, *node)) {
    Print(loop->items.size());
    for (std::size_t i = 0; i < loop->items.size(); ++i) {
      component.PushScope(
          Record{{loop->indexName.value_or("key"), i + 1}, {loop->itemName, loop->items[i]}});
      ParseXmlNodeRecursive(component, CopyForIteration(*node), out);
      component.PopScope();
    }
    return;
  }
  Record attr = node->attr;
  const auto condition = attr.Erase("v-if").ToText();
  if (condition && !component.ExecTextCode(*condition).IsTruthy()) return;
  AppendElement(component, node, EvaluateAttributes(component, attr), out,
                std::bind_front(ParseXmlNodeRecursive, std::ref(component)));
}

}  // namespace tovimar::ruz::early::ComponentBackup
