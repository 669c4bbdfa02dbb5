/*
 * Takes one use of a component class through the passes of its page. LoadComponent fills the scope
 * through Init, reads the template once and hands it to the registry's parser, which comes back
 * here to look up tags, push loop scopes and run code. Scripts run in scope_, which is
 * componentScope_ or a loop scope on top of it; componentScope_ itself falls back to the page's
 * global scope. Its write hook asks for a page refresh, except while Init is at work.
 */
#include "Mod/DivivurOravEroruvAra/App/ui/Core/Component.h"

#include "Mod/DivivurOravEroruvAra/App/ui/Core/Helper.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/PrettyPrinter.h"
#include "Mod/DivivurOravEroruvAra/UI/Vue/ComponentFile.h"
#include "engine/core/Log.h"
#include "engine/core/ScopeExit.h"
#include "engine/runtime/State.h"
#include "engine/script/Binding.h"

namespace tovimar::ruz::early {
namespace {

using Kind = ComponentClass::Kind;

constexpr std::string_view kTag = "Component";
constexpr int kMaxNesting = 64;

struct Binding {
  Binding() {
    script::Class<Component>("Component")
        .Weak()
        .Method("GetParentComponent", &Component::GetParentComponent)
        .Method("GetComponentScope", &Component::GetComponentScope)
        .Method("GetScope", &Component::GetScope)
        .Method("GetGlobalScope", [](Component& self) { return self.GetPage()->globalScope; })
        .Method("IsComponent",
                [](Component& self, const std::string& tag) {
                  return self.GetComponentByTagName(tag) != nullptr;
                })
        .Method("ExecTextCode", &Component::ExecTextCode);
  }
};

}  // namespace

Component::Component(ComponentClass::Ptr componentClass, std::shared_ptr<PageContext> page)
    : class_(std::move(componentClass)), page_(std::move(page)) {
  Use<Binding>();
  const auto bound = [this](auto operation) { return script::Wrap(lifetime_, operation); };
  componentScope_->SetMetaTable(page_->globalScope);
  componentScope_->GetRawData()->Merge(
      {{"self", componentScope_},
       {"GetRef", bound([this](const std::string& name) { return GetRef(name); })},
       {"RegisterComponent", bound([this](const Value& tagname, const Value& filename) {
          // A class registered here also lands in components_, which GetComponentByTagName
          // searches first, so for this component and those nested in it the entry wins over a
          // global one of the same name.
          return Use<Registry>().Register(tagname, filename, &components_);
        })},
       {"GetGlobalScope", bound([this] { return page_->globalScope; })},
       {"GetComponent", bound([this] { return shared_from_this(); })},
       {Scope::kWriteHook, bound([this] {
          if (autoRefresh_) page_->refresh();
        })}});
}

void Component::LoadComponent(const Node& tag, const Record& attr, Component* parent, Pieces& out) {
  childXmlNodes_ = tag.children;
  Init(attr, parent);
  if (class_->kind != Kind::Slot) LoadXmlNode(attr);
  // A slot has no file: it shows the nodes that BindSlots has put in `content` during the
  // enclosing component's pass. Null content makes nothing.
  const NodePtr root = class_->kind == Kind::Slot ? tag.content : template_;
  if (!root) return;

  // `out` may already hold pieces of earlier siblings, so the place of this component's own first
  // piece has to be noted before parsing.
  const std::size_t first = out.size();
  RunOperation("OnLoadComponentBeforeChild");
  Use<Registry>().parser(*this, root, out);
  RunOperation("OnLoadComponentAfterChild");
  if (out.size() == first) return;

  Piece& element = out[first];
  // For a slot the root is its content, not template_, so that piece keeps whatever sheet it has.
  if (root == template_) element.sheet = componentStyle_;
  if (const auto style = attr["style"].ToText()) {
    // The tag's style comes after that of the template: "color:red" on the root and "color:blue"
    // on the tag give "color:red;color:blue", where the later one counts.
    element.attr.Set("style", element.attr["style"].TextOr() + ';' + *style);
  }
  page_->loaded.push_back(shared_from_this());
}

void Component::OnLoaded() const {
  if (const Value hook = componentScope_->Get("OnRefresh"); hook.IsFunction()) script::Call(hook);
}

void Component::Init(const Record& attr, Component* parent) {
  parent_ = parent ? parent->weak_from_this() : std::weak_ptr<Component>();
  // The outermost component has depth 0, so depth 64 still loads and 65 throws. The check comes
  // before the template is parsed, which is what ends the recursion of a component that contains
  // itself.
  depth_ = parent ? parent->depth_ + 1 : 0;
  if (depth_ > kMaxNesting) throw script::ScriptError("a component includes itself without end");
  scope_ = componentScope_;  // An error may have ended the last pass inside a loop.

  // InitComponentScope writes attributes into the scope on each pass. With the write hook active,
  // building the page would itself ask for the next refresh. The old value returns at the end of
  // the block, also when a script throws.
  const auto quiet = ScopedAssign(autoRefresh_, false);
  // A class that has its own InitComponentScope replaces the default copying of attributes
  // altogether.
  if (!RunOperation("InitComponentScope")) InitComponentScope(attr);
  RunOperation("Init");
}

void Component::InitComponentScope(const Record& attr) {
  for (const auto& [name, value] : attr) {
    // Runs on each pass, so an attribute overwrites what a script has stored under its name.
    // `style` is left out because LoadComponent adds it to the root piece.
    if (name != "style" && name != "class") componentScope_->Set(name, value);
  }
}

void Component::LoadXmlNode(const Record& attr) {
  // The flag is set before reading, so a file that fails to parse is not tried again by this
  // component, and the script runs once, which lets its values outlast a refresh.
  if (std::exchange(isFileLoaded_, true)) return;
  const auto document = xml::Parse(ReadTemplateText(attr));
  if (!document) return log::Error(kTag, "{}", document.Message());

  if (const xml::Node* node = xml::SelectFirst(*document, "//template"))
    template_ = Node::From(*node);
  if (const xml::Node* node = xml::SelectFirst(*document, "//style")) {
    componentStyle_->LoadByString(node->InnerText());
  }
  if (const xml::Node* node = xml::SelectFirst(*document, "//script")) ParseScriptNode(*node);
}

std::string Component::ReadTemplateText(const Record& attr) const {
  const auto read = [](const std::string& filename) {
    return ui::PrepareComponentText(Use<Helper>().ReadFile(filename).value_or(""));
  };
  // All App tags share one class, so their text must not be kept there; each names its own file.
  // Other classes keep the text for all their uses. Empty text counts as not yet read, so after a
  // failed reading the next component tries again.
  if (class_->kind == Kind::App) return read(attr["filename"].TextOr());
  if (class_->templateText.empty()) class_->templateText = read(class_->filename);
  return class_->templateText;
}

void Component::ParseScriptNode(const xml::Node& node) const {
  const std::string src = node.attr["src"].TextOr();
  // The file and the inline code form one chunk, the file first, so that inline code can use its
  // locals. The line break keeps a comment at the end of the file from swallowing the inline code.
  const auto chunk = script::Chunk::Compile(
      Use<Helper>().ReadFile(src).value_or("") + '\n' + node.InnerText(), src.empty() ? kTag : src);
  if (!chunk) {
    return log::Error(kTag, "<Runtime error> syntax error while loading code in url:{}\n{}", src,
                      chunk.Message());
  }
  // Init has just set scope_ back to componentScope_ and no loop is open yet, so the script runs
  // in the component's own scope.
  chunk->Run(scope_);
}

bool Component::RunOperation(std::string_view name) {
  const Value operation = class_->operations[name];
  if (operation.IsFunction()) script::Call(operation, {shared_from_this()});
  return operation.IsFunction();
}

ComponentClass::Ptr Component::GetComponentByTagName(std::string_view tagname) const {
  if (const auto own = components_.find(tagname); own != components_.end()) return own->second;
  const auto parent = parent_.lock();
  // Goes outwards through the parents, and only the outermost component asks the registry. The
  // maps on the way compare case exactly.
  return parent ? parent->GetComponentByTagName(tagname) : Use<Registry>().Find(tagname);
}

Value Component::GetRef(const std::string& name) const {
  const auto found = refs_.find(name);
  // References are weak: when a node is gone, for instance a clone of a list that has become
  // shorter, the result is nil.
  const NodePtr node = found == refs_.end() ? nullptr : found->second.lock();
  if (!node) return {};
  return node->component ? Value(node->component) : Value(node->element);
}

ScopePtr Component::PushScope(const Value& entries) {
  const ScopePtr inner = Scope::New(entries);
  // The new scope falls back to the current one, so an inner loop still sees the variables of the
  // outer loop.
  inner->SetMetaTable(scope_);
  return scope_ = inner;
}

ScopePtr Component::PopScope() {
  if (scope_ == componentScope_) return nullptr;
  const ScopePtr outer = scope_->GetMetaTable().AsObject<Scope>();
  return scope_ = outer ? outer : componentScope_;
}

Value Component::CompileTextCode(std::string_view code, bool isAddReturn) const {
  if (code.empty()) return {};
  const auto chunk = isAddReturn ? script::Chunk::CompileExpression(code, kTag)
                                 : script::Chunk::Compile(code, kTag);
  // The function is bound to the scope of this moment. A handler made inside a loop therefore
  // keeps its own item after PopScope.
  if (chunk) return chunk->Bind(scope_);
  Print("Exec Code Error: " + chunk.Message());
  return {};
}

Value Component::ExecTextCode(std::string_view code, bool isAddReturn) const {
  const Value function = CompileTextCode(code, isAddReturn);
  return function.IsNil() ? Value() : script::First(script::Call(function));
}

}  // namespace tovimar::ruz::early
