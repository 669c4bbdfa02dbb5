/*
 * Turns an element into a component: Init chooses the file, and LoadComponent merges attributes,
 * makes the scope, runs the script and builds the children. Directives are applied later by
 * Compile, which starts at an attached component whose parent is absent or already compiled and
 * goes down through CompileNested. Reload repeats the load on the same element. A script can
 * trigger it during a load or a compile, hence the local pointers to file, bindings and element.
 */
#include "Mod/DivivurOravEroruvAra/UI/Vue/Component.h"

#include <algorithm>

#include "Mod/DivivurOravEroruvAra/UI/Vue/Compile.h"
#include "Mod/DivivurOravEroruvAra/UI/Vue/ComponentScope.h"
#include "Mod/DivivurOravEroruvAra/UI/Vue/Helper.h"
#include "Mod/DivivurOravEroruvAra/UI/Vue/Vue.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Channels.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/G.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/LayoutBatch.h"
#include "engine/core/Log.h"
#include "engine/core/ScopeExit.h"
#include "engine/script/Binding.h"

namespace tovimar::ruz::ui {
namespace {

constexpr int kMaxNesting = 64;

bool IsGiven(const Value& source) { return source.IsTruthy() && source != ""; }

// Catches script errors only. Callers carry on afterwards, so a component whose script failed is
// still marked compiled.
void LogFailure(const std::function<void()>& run) {
  try {
    run();
  } catch (const script::ScriptError& error) {
    log::Error("Component", "ERROR: {}\n{}", error.what(), error.Traceback());
  }
}

}  // namespace

Component* NearestComponent(const Element* element) {
  while (element && !element->IsComponent()) element = element->GetParentElement();
  return static_cast<Component*>(const_cast<Element*>(element));
}

ElementClassPtr Component::Extend(const Value& options) {
  if (auto given = options.AsObject<ElementClass>()) return given;
  const Value fields = options.IsString() ? Record{{"filename", options}} : script::Copy(options);
  if (!fields.IsRecord()) return nullptr;
  const Source source{fields["filename"].TextOr(), fields["template"], fields.Fields()};
  return std::make_shared<ElementClass>([source] { return std::make_shared<Component>(source); });
}

Component::Component() : Element("Component") {}
Component::Component(Source source) : Element("Component"), source_(std::move(source)) {}
Component::Component(std::string_view name) : Element(name) {}
Component::~Component() = default;

Element* Component::Init(const XmlNodePtr& xmlNode, Window* window, Element* parent) {
  if (!file_) file_ = LoadFile(xmlNode->attr);
  LoadComponent(xmlNode, {}, window, parent);
  return this;
}

ComponentFile::Ptr Component::LoadFile(const Record& attr) const {
  const Source source = source_.value_or(Source{attr["src"].TextOr(), attr["template"]});
  return IsGiven(source.templateSource) ? ComponentFile::FromTemplate(source.templateSource)
                                        : ComponentFile::Read(source.filename);
}

void Component::LoadComponent(const XmlNodePtr& xmlNode, const Record& changedAttr, Window* window,
                              Element* parent) {
  if (IncludesItself(*xmlNode, parent)) {
    Use<RUZ>().ERROR.Format("{}: the component includes itself without end", file_->name);
    // An empty file has no template, so the recursion ends here while the element itself is still
    // set up.
    file_ = std::make_shared<ComponentFile>();
  }
  // A reload from the script replaces file_; this copy keeps the old file alive and lets the check
  // below notice the change.
  const ComponentFile::Ptr file = file_;
  const auto loading = ScopedAssign(loading_, true);
  bindings_.reset();
  compiled_ = false;

  if (file->styleSheet) SetStyleSheet(std::make_shared<StyleSheet>(*file->styleSheet));
  if (file->scopedStyleSheet) scopedStyles_ = file;
  loadedAttr_ = xmlNode->attr;
  if (file->templateNode) {
    const Record& defaults = file->templateNode->attr;
    loadedAttr_ = MergeAttributes(std::move(loadedAttr_), defaults);
    if (const auto ref = defaults["ref"].ToText()) SetRef(*ref, *this);
  }
  // loadedAttr_ stays without changedAttr, so that a further Reload still sees those values as
  // differences and carries them over again.
  Record attr = loadedAttr_;
  attr.Merge(changedAttr);
  InitElement(xmlNode, std::move(attr), window, parent);

  // The script needs the scope, and it runs before the children are built because it can register
  // the tags that they use.
  InitComponent();
  InitByScriptNode();
  // The script has set `src`, and the other file is in place already.
  if (file_ != file) return;
  InitSlotXmlNode();
  if (file->templateNode) InitChildElement(file->templateNode, window);
}

// A cached file hands out the same nodes again, so meeting one inside a component that is still
// loading it means a cycle. Text in `template` is parsed anew each time, so there the depth limit
// has to end it: 64 enclosing components pass, a 65th does not.
bool Component::IncludesItself(const xml::Node& node, const Element* parent) {
  int nesting = 0;
  for (auto* outer = NearestComponent(parent); outer; outer = outer->GetParentComponent()) {
    const bool repeats = outer->loading_ && outer->GetXmlNode().get() == &node;
    if (repeats || ++nesting > kMaxNesting) return true;
  }
  return false;
}

void Component::Reload() {
  // Bindings and handlers that the enclosing template has set must last, and so must `src`.
  Record changed;
  for (const auto& [name, value] : GetAttr()) {
    if (value != loadedAttr_[name]) changed.Set(name, value);
  }
  const ElementPtr self = shared_from_this();
  file_ = LoadFile(GetAttr());
  LoadComponent(XmlNodePtr(GetXmlNode()), changed, GetWindow(), GetParentElement());
  LayoutBatch::Run([this] {
    Attach();
    UpdateLayout(true);
  });
}

// The template's part comes first: defaults `color:red` and own `width:5` give
// `color:red;width:5`. Both names are then present in `own`, so the loop adds only other
// attributes that the element lacks.
Record Component::MergeAttributes(Record own, const Record& defaults) {
  own.Set("style", defaults["style"].TextOr() + ';' + own["style"].TextOr());
  own.Set("class", defaults["class"].TextOr() + ' ' + own["class"].TextOr());
  for (const auto& [name, value] : defaults) {
    if (!own.Contains(name)) own.Set(name, value);
  }
  return own;
}

// Each load gets a new scope. It falls back to the enclosing component's scope, or for an
// outermost component to the window's global one, or to null without either.
void Component::InitComponent() {
  const Component* parent = GetParentComponent();
  Window* window = GetWindow();
  ScopePtr fallback = parent ? parent->scope_ : nullptr;
  if (!parent && window && window->GetG()) fallback = Vue::GetGlobalScope(window->GetG()->GetG());
  scope_ = ComponentScope::New(*this, fallback);
}

void Component::InitByScriptNode() {
  const ComponentFile::Ptr file = file_;
  if (file->script) Run(*file->script);
  if (const std::string* code = Use<Helper>().ReadFile(file->scriptSource);
      code && !code->empty()) {
    const std::string address = Use<Helper>().FormatFilename(file->scriptSource);
    ExecCode(ScriptText(address, *code), address);
  }
}

// A child with a `slot` attribute contributes its attributes and children, not itself. `Header` is
// stored as `header`, and a repeated name replaces the earlier content.
void Component::InitSlotXmlNode() {
  const XmlNodePtr& node = GetXmlNode();
  SlotContent unnamed;
  for (const xml::Node& child : node->children) {
    const auto slot = child.attr["slot"].ToText();
    if (!slot) {
      unnamed.children.push_back(ShareNode(node, child));
      continue;
    }
    SlotContent& content = slotContents_[text::ToLower(*slot)] = {.attr = child.attr};
    for (const xml::Node& inner : child.children)
      content.children.push_back(ShareNode(node, inner));
  }
  // An explicit `default` slot wins over the loose children.
  slotContents_.try_emplace("default", std::move(unnamed));
}

const Component::SlotContent* Component::FindSlotContent(std::string_view name) const {
  const auto found = slotContents_.find(name);
  return found == slotContents_.end() ? nullptr : &found->second;
}

Component* Component::GetParentComponent() const { return NearestComponent(GetParentElement()); }

ElementClassPtr Component::GetElementByTagName(std::string_view tagName) const {
  const auto found = components_.find(tagName);
  return found != components_.end() ? found->second : Element::GetElementByTagName(tagName);
}

const StyleSheet* Component::GetElementScopedStyleSheet(const Element&) const {
  return scopedStyles_ ? &*scopedStyles_->scopedStyleSheet : nullptr;
}

ElementClassPtr Component::Register(const Value& tagNames, const Value& options) {
  if (!tagNames.IsString() && !tagNames.IsList()) {
    log::Warn("Component", "无效组件:{}", tagNames.ToString());
    return nullptr;
  }
  ElementClassPtr elementClass = Extend(options);
  // With options that make no class, nothing is registered and the call is a plain lookup.
  if (!elementClass) return GetElementByTagName(text::ToLower(tagNames.TextOr()));
  if (tagNames.IsString()) components_[text::ToLower(tagNames.TextOr())] = elementClass;
  // Extend returns the finished class as it is, so all the names share it. A name that is neither
  // text nor list is logged and skipped.
  for (const Value& name : tagNames.Items()) Register(name, elementClass);
  return elementClass;
}

void Component::SetRef(const std::string& name, Element& element) {
  refs_[name] = element.weak_from_this();
}

ElementPtr Component::GetRef(std::string_view name) const {
  const auto found = refs_.find(name);
  return found == refs_.end() ? nullptr : found->second.lock();
}

// Under a parent that is not compiled yet this waits: the parent's CompileNested reaches it after
// the parent's own directives are applied.
void Component::OnAfterChildAttach() {
  const Component* parent = GetParentComponent();
  if (!parent || parent->compiled_) LayoutBatch::Run([this] { Compile(); });
}

void Component::Compile() {
  if (compiled_) return;
  const ElementPtr self = shared_from_this();
  if (!RunReplacement("OnBeforeCompile")) OnBeforeCompile();
  if (!RunReplacement("OnCompile")) OnCompile();
  // Set before the nested compiles, so a child attached from now on compiles itself.
  // OnAfterCompile, and with it `OnReady`, follows once the nested components have had their turn.
  compiled_ = true;
  CompileNested(*this);
  if (!RunReplacement("OnAfterCompile")) OnAfterCompile();
}

void Component::OnCompile() {
  const auto bindings = bindings_ = std::make_shared<ui::Compile>(*this, scope_);
  LogFailure([&] { bindings->CompileElement(*this); });
}

void Component::CompileNested(const Element& element) {
  // Iterates over a copy, since scripts run by a compile can change the child list. A nested
  // component compiles its own subtree, so the walk stops at it.
  for (const ElementPtr& child : ElementList(element.GetChildElementList())) {
    if (child->IsComponent()) {
      static_cast<Component&>(*child).Compile();
    } else {
      CompileNested(*child);
    }
  }
}

void Component::OnAttrValueChange(std::string_view name, const Value& value, const Value& old) {
  // Only the plain tag follows these attributes, and only once it has a file. A reload skips both
  // the replacement and the hook.
  const bool isPlainTag = file_ && !source_;
  if (isPlainTag && (name == "src" || name == "template")) return Reload();
  if (RunReplacement("OnAttrValueChange", {name, value})) return;
  Element::OnAttrValueChange(name, value, old);
  CallHook("OnAttrValueChange", {name, GetAttrValue(name)});
}

void Component::ExecCode(std::string_view code, std::string_view name) {
  Run(script::Chunk::Compile(code, name));
}

bool Component::RunReplacement(std::string_view name, Args arguments) {
  if (!source_ || !source_->operations[name].IsFunction()) return false;
  List all{shared_from_this()};
  all.insert(all.end(), arguments.begin(), arguments.end());
  // A replacement that fails still counts as run, so the built-in operation does not step in.
  LogFailure([&] { script::Call(source_->operations[name], all); });
  return true;
}

void Component::Run(const Result<script::Chunk>& chunk) {
  if (chunk) return LogFailure([&] { chunk->Run(scope_); });
  Use<Channels>().component(
      {"===============================Exec Code Error=================================",
       chunk.Message()});
}

// Before InitComponent there is no scope, and the call does nothing.
void Component::CallHook(std::string_view name, Args arguments) {
  const Value hook = scope_ ? scope_->Data().Get(name) : Value();
  if (hook.IsFunction()) LogFailure([&] { script::Call(hook, arguments); });
}

}  // namespace tovimar::ruz::ui
