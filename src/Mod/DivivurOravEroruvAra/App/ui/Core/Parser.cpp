/*
 * Evaluates a template for one pass and turns it into pieces. Parse takes a node through its loop,
 * condition, attributes, reference and slots, in that order, and then through AppendElement, which
 * loads a component or makes an element and calls back into Parse for the children. Code runs in
 * the component's current scope, so Repeat opens a scope around each clone. Clones, nested
 * components and slot contents are stored on the nodes, where the next pass finds them.
 */
#include "Mod/DivivurOravEroruvAra/App/ui/Core/Parser.h"

#include <algorithm>

#include "Mod/DivivurOravEroruvAra/App/ui/Core/Component.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/PrettyPrinter.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/ElementManager.h"
#include "engine/core/Log.h"
#include "engine/data/Pattern.h"
#include "engine/runtime/State.h"
#include "engine/script/Binding.h"

namespace tovimar::ruz::early {
namespace {

constexpr std::string_view kBind = "v-bind:";
constexpr std::string_view kOn = "v-on:";
constexpr double kMostRepeats = 100'000;

List ItemsOf(const Value& source) {
  const script::Container* list = script::Container::Of(source);
  // A number repeats that many times: 3 gives the items 1, 2 and 3, and 2.5 gives 1 and 2. A value
  // that is neither a container nor a number gives none.
  const double count = list ? static_cast<double>(list->Length()) : source.AsNumber().value_or(0);
  // Checked before the list is built, so a huge count costs no memory.
  if (count > kMostRepeats) throw script::ScriptError("v-for repeats too often");
  List items;
  for (int i = 1; i <= count; ++i) items.push_back(list ? script::Index(source, i) : Value(i));
  return items;
}

std::vector<script::Entry> EntriesOf(const Value& map) {
  const script::Container* container = script::Container::Of(map);
  return container ? container->Entries() : std::vector<script::Entry>();
}

std::string StyleText(const Value& bound) {
  std::string text = bound.IsString() ? bound.TextOr() : "";
  for (const auto& [name, value] : EntriesOf(bound)) {
    // A record with color = "red" gives "color:red;". Values that are not strings are left out.
    if (name.IsString() && value.IsString()) text += name.TextOr() + ':' + value.TextOr() + ';';
  }
  return text;
}

std::string ClassText(const Value& bound) {
  std::string text = bound.IsString() ? bound.TextOr() : "";
  for (const auto& [key, value] : EntriesOf(bound)) {
    // Takes a list of names, a record of switches or both: "a" and "b" in a list give "a b ", and
    // active = true gives "active ". Only true itself switches a name on.
    if (key.IsNumber() && value.IsString()) text += value.TextOr() + ' ';
    if (key.IsString() && value == true) text += key.TextOr() + ' ';
  }
  return text;
}

void Bind(Node& node, const std::string& name, const Value& value) {
  if (value.IsNil()) return;
  if (name != "style" && name != "class") return node.attr.Set(name, value);
  // The first binding saves the template's own text, and later passes start from it. "color:red"
  // bound to width = "9" thus gives "color:red;width:9;" on each pass; without the saved text
  // every pass would add to the last result.
  if (!node.unbound.Contains(name)) node.unbound.Set(name, node.attr[name].TextOr());
  node.attr.Set(name, node.unbound[name].TextOr() +
                          (name == "style" ? ';' + StyleText(value) : ' ' + ClassText(value)));
}

void Listen(Component& component, Node& node, const std::string& event, std::string_view code) {
  // Tells a call from an expression: "Save(1);" ends in parentheses after a name and runs at the
  // event, while "OnSave" is evaluated now and must give a function.
  static const Pattern kEndsInCall("%S%(.*%)[;%s]*$");
  const Value handler = MakeHandler(component, code, kEndsInCall.FoundIn(code));
  // These three get the prefix, so "click" is stored as "onclick"; other events keep their name.
  const bool isBuiltIn = event == "click" || event == "change" || event == "mouseover";
  if (!handler.IsNil()) node.attr.Set(isBuiltIn ? "on" + event : event, handler);
}

void EvaluateAttributes(Component& component, Node& node) {
  // Goes through a copy, because Bind and Listen write to node.attr meanwhile. The directives
  // themselves stay in place, so the next pass evaluates them again.
  for (const auto& [name, code] : Record(node.attr)) {
    if (name.starts_with(kBind) && name != kBind) {
      Bind(node, name.substr(kBind.size()), component.ExecTextCode(code.TextOr()));
    } else if (name.starts_with(kOn) && name != kOn) {
      Listen(component, node, name.substr(kOn.size()), code.TextOr());
    }
  }
}

NodePtr FindSlotContent(const Component& component, const Node& slot) {
  const Value& name = slot.attr["name"];
  for (const NodePtr& given : component.GetChildXmlNodes()) {
    // A slot written inside the component's tag passes on what the enclosing component has
    // received for it.
    if (given->IsSlot() && given->attr["name"] == name) return given->content;
    // A slot without a name takes the first child that has no "v-slot:" attribute, as both sides
    // are then absent.
    if (given->SlotName() == name.ToText()) return given;
  }
  return nullptr;
}

void BindSlots(const Component& component, Node& node) {
  if (node.IsSlot()) {
    node.content = FindSlotContent(component, node);
    return;
  }
  for (const NodePtr& child : node.children) BindSlots(component, *child);
}

void Repeat(Component& component, Node& node, const Loop& loop, Pieces& out) {
  // Clones are matched to items by position. When the list gets shorter the surplus ones go, with
  // the components and elements they hold; the rest keep theirs.
  node.clones.resize(loop.items.size());
  for (std::size_t i = 0; i < loop.items.size(); ++i) {
    NodePtr& clone = node.clones[i];
    // Parse leaves a node with a loop before its attributes are evaluated, so the clone gets the
    // template's own text and not values bound for some item.
    if (!clone) clone = node.Clone();
    // With the directive still there, Parse would repeat the clone again without end.
    clone->attr.Erase("v-for");
    // For the items "a" and "b" the second round sees the item "b" and the index 2; without a name
    // of its own the index is called "key".
    component.PushScope(
        Record{{loop.indexName.value_or("key"), i + 1}, {loop.itemName, loop.items[i]}});
    Parse(component, clone, out);
    component.PopScope();
  }
}

/// Null for a tag that the UI framework does not know.
ui::ElementClassPtr FindElementClass(std::string_view tag) {
  const auto& tags = Use<ui::ElementManager>();
  auto found = tags.GetElementByTagName(tag);
  return found == tags.GetElementByTagName("") ? nullptr : found;
}

}  // namespace

void Parse(Component& component, const NodePtr& node, Pieces& out) {
  if (node->IsText()) {
    const auto show = [](const Value& value, std::string_view) {
      return value == true ? "true" : value.TextOr();
    };
    return AppendText(node, Interpolate(component, node->text, show), out);
  }
  // The loop comes before the condition, so `v-if` is evaluated in each clone and can use the
  // item.
  if (const auto loop = EvaluateLoop(component, *node)) return Repeat(component, *node, *loop, out);
  if (const auto condition = node->attr["v-if"].ToText()) {
    // A hidden node makes no piece but keeps its component and element, ready for a pass in which
    // the condition holds again.
    if (!component.ExecTextCode(*condition).IsTruthy()) return;
  }
  EvaluateAttributes(component, *node);
  // Stores the node, not its element, which may not exist until the pieces are shown; GetRef looks
  // inside when asked.
  if (const auto ref = node->attr["ref"].ToText()) component.SetRef(*ref, node);
  // Slots must be bound here, while `component` is still the one whose user supplied their
  // content. Once the nested component parses them, that link is out of reach.
  if (component.GetComponentByTagName(node->name)) BindSlots(component, *node);

  const auto parseChild = [&](const NodePtr& child, Pieces& into) {
    Parse(component, child, into);
  };
  if (!AppendElement(component, node, node->attr, out, parseChild)) {
    Print("[ParseChildXmlNode] [Error]: element not exist, name = " + node->name);
  }
}

std::optional<Loop> EvaluateLoop(Component& component, const Node& node) {
  static const Pattern kLoop("%(?(%a[%w%s,]*)%)?%s+in%s+(%w*)");
  static const Pattern kName("%a%w*");
  // "(v, k) in items" gives the item name v, the index name k and the source "items".
  const std::string directive = node.attr["v-for"].TextOr();
  const auto match = kLoop.Find(directive);
  if (!match) return std::nullopt;
  const auto names = kName.FindAll(match->captures[0]);
  // A match begins with a letter, so there is at least one name.
  Loop loop{.itemName = std::string(names[0].text),
            .items = ItemsOf(component.ExecTextCode(match->captures[1]))};
  if (names.size() > 1) loop.indexName = names[1].text;
  return loop;
}

Value MakeHandler(Component& component, std::string_view code, bool isCall) {
  if (isCall) {
    const Value call = component.CompileTextCode(code, false);
    // Code that does not compile still gets a handler, which only prints a message when the event
    // comes.
    return call.IsNil() ? MakeFunction([] { Print("null function"); }) : call;
  }
  Value handler = component.ExecTextCode(code);
  if (handler.IsNil()) Print("invalid function listen");
  return handler;
}

std::string Interpolate(Component& component, std::string_view text,
                        const std::function<std::string(const Value&, std::string_view)>& show) {
  static const Pattern kPlaceholder("{{(.-)}}");
  return kPlaceholder.Replace(text, [&](const Pattern::Match& match) {
    // `show` gets the placeholder with its braces as second argument, while the code that runs is
    // what stands between them.
    return show(component.ExecTextCode(match.captures[0]), match.text);
  });
}

void AppendText(const NodePtr& node, std::string text, Pieces& out) {
  out.push_back({.node = node,
                 .elementClass = ui::ElementManager::GetTextElement(),
                 .text = std::move(text)});
}

bool AppendElement(Component& component, const NodePtr& node, const Record& attr, Pieces& out,
                   const std::function<void(const NodePtr&, Pieces&)>& parseChild) {
  if (const auto componentClass = component.GetComponentByTagName(node->name)) {
    // The component is made on the first pass and then kept by the node, so its scope, and what
    // scripts have stored there, outlasts the refresh.
    if (!node->component) {
      node->component = std::make_shared<Component>(componentClass, component.GetPage());
    }
    node->component->LoadComponent(*node, attr, &component, out);
    return true;
  }

  Piece piece{.node = node,
              .elementClass = FindElementClass(component.IsTemplateRoot(node) ? "div" : node->name),
              .attr = attr};
  // Leaves before the children are parsed, so an unknown tag drops everything inside it too.
  if (!piece.elementClass) {
    log::Warn("Component", "can not find tag name {}", node->name);
    return false;
  }
  for (const NodePtr& child : node->children) parseChild(child, piece.children);
  out.push_back(std::move(piece));
  return true;
}

}  // namespace tovimar::ruz::early
