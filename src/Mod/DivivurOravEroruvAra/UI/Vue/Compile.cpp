/*
 * Walks the element tree of a component and brings its template directives to life. Expressions
 * are compiled once through a shared cache and run against the component's scope. Most directives
 * go through ExecCode, which starts a watcher that evaluates the expression and hands the value to
 * a small apply function; text markers start their own watcher, and event attributes become
 * handler functions. The order inside CompileElement matters, because a list pattern and a nested
 * component both end the walk early.
 */
#include "Mod/DivivurOravEroruvAra/UI/Vue/Compile.h"

#include "Mod/DivivurOravEroruvAra/UI/Vue/Component.h"
#include "Mod/DivivurOravEroruvAra/UI/Vue/ListDirective.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Channels.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/Text.h"
#include "engine/data/Pattern.h"
#include "engine/script/Binding.h"

namespace tovimar::ruz::ui {
namespace {

/// The code of templates, compiled once for each file, however many clones and windows use it.
class Chunks {
 public:
  // Failures are cached like successes, so broken code is not compiled again. Watchers and text
  // pieces keep plain pointers to the chunks, so an entry must stay in place once it is added.
  const Result<script::Chunk>& Statements(const std::string& code, const std::string& file) {
    auto& known = byFile_[file];
    const auto found = known.find(code);
    if (found != known.end()) return found->second;
    return known.emplace(code, script::Chunk::Compile(code, file)).first->second;
  }

  /// Null, and logged, when it does not compile.
  const script::Chunk* Expression(std::string_view expression, const std::string& file) {
    // The added "return" turns the expression into a chunk that yields its value. It is also part
    // of the cache key, which keeps an expression apart from the same text compiled as statements.
    const auto& chunk = Statements("return " + std::string(expression), file);
    if (chunk) return &*chunk;
    Use<Channels>().compile({"Exec Code Error: " + chunk.Message()});
    return nullptr;
  }

 private:
  StringMap<StringMap<Result<script::Chunk>>> byFile_;
};

/// Literal text and the marker after it, if there is one.
struct TextPiece {
  std::string literal;
  const script::Chunk* marker = nullptr;
};

/// Nothing when a marker does not compile.
std::vector<TextPiece> SplitAtMarkers(std::string_view text, const std::string& file) {
  std::vector<TextPiece> pieces;
  while (true) {
    const std::size_t open = text.find("{{");
    const std::size_t close = open == text.npos ? open : text.find("}}", open + 2);
    // An opening without its closing braces is not a marker and stays in the literal text.
    if (close == text.npos) break;
    const auto* marker = Use<Chunks>().Expression(text.substr(open + 2, close - open - 2), file);
    if (!marker) return {};
    pieces.push_back({std::string(text.substr(0, open)), marker});
    text.remove_prefix(close + 2);
  }
  // The rest is added even when it is empty, so a text without markers gives exactly one piece and
  // a text with markers at least two.
  pieces.push_back({std::string(text)});
  return pieces;
}

std::string FillMarkers(const std::vector<TextPiece>& pieces, const ScopePtr& scope) {
  std::string text;
  for (const TextPiece& piece : pieces) {
    text += piece.literal;
    const Value value = piece.marker ? script::First(piece.marker->Run(scope)) : Value();
    // A nil value shows as nothing, so a variable that is not set yet leaves a gap in the text and
    // no word.
    if (!value.IsNil()) text += script::Copy(value).ToString();
  }
  return text;
}

// Both "v-on:click" and "onclick" give "click"; an attribute that is no event gives an empty name.
std::string_view EventName(std::string_view attribute) {
  for (const std::string_view prefix : {"v-on:", "on"}) {
    if (attribute.starts_with(prefix)) return attribute.substr(prefix.size());
  }
  return {};
}

Value ToAttribute(std::string_view name, const Value& value) {
  if (name == "style" || name == "class") return script::Copy(value);
  if (const auto scope = value.AsObject<Scope>()) return scope->DataHandle();
  if (const auto element = value.AsObject<Element>()) return element->ToPlainObject();
  return value;
}

/// A path that leads to no record takes no value.
void WriteToPath(const ScopePtr& scope, const std::vector<std::string>& path, const Value& value) {
  Value record = scope;
  // For the path a.b.c this steps through a and b, and the assignment below sets c. The path must
  // hold at least one part, or the size would wrap around.
  for (const std::string& part : std::span(path).first(path.size() - 1)) {
    record = script::Index(record, part);
  }
  if (record.IsObject()) script::Assign(record, path.back(), value);
}

void LayOutParent(const Element& element, bool restyles) {
  if (Element* parent = element.GetParentElement()) parent->UpdateLayout(restyles);
}

}  // namespace

Compile::Compile(Component& component, ScopePtr scope)
    : component_(component), scope_(std::move(scope)) {}

void Compile::CompileElement(Element& element) {
  // A component's own attributes belong to the template that uses it.
  if (&element != &component_) {
    // Comes first and ends the work on a list pattern: its other directives and its children are
    // not compiled here as if it were an ordinary element.
    if (VFor(element)) return;
    Text(element);
    Ref(element);
    VShow(element);
    VIf(element);

    // A copy, because VOn sets attributes on the same element while the loop runs.
    const Record attributes = element.GetAttr();
    for (const auto& [name, value] : attributes) {
      if (value.IsString()) VOn(element, name, *value.AsString());
    }
    constexpr std::string_view kBind = "v-bind:";
    for (const auto& [name, value] : attributes) {
      // A bare "v-bind:" names no attribute and is passed over.
      if (name.starts_with(kBind) && name != kBind) {
        VBind(element, name.substr(kBind.size()), value.TextOr());
      }
    }
    VModel(element);
    // The attributes of a nested component are handled in this template, but what is inside it is
    // not, so the walk stops here.
    if (element.IsComponent()) return;
  }
  for (const ElementPtr& child : element.ChildElementIterator()) CompileElement(*child);
}

void Compile::ExecCode(const std::string& expression, Element& element, Apply apply) {
  if (expression.empty()) return;
  const script::Chunk* chunk = Use<Chunks>().Expression(expression, component_.GetSourceName());
  if (!chunk) return;
  // Captures the chunk and the scope rather than this object, so the watcher's evaluation does not
  // depend on how long the Compile lives.
  const auto evaluate = [chunk, scope = Value(scope_)] { return script::First(chunk->Run(scope)); };
  watchers_.push_back(Watcher::Start(element, {expression, evaluate, std::move(apply)}));
}

bool Compile::VFor(Element& element) {
  const std::string* text = element.GetAttr()["v-for"].AsString();
  const auto syntax = text ? ListDirective::Parse(*text) : std::nullopt;
  if (!syntax) return false;

  // The element serves only as the pattern for the list, so it is hidden itself.
  element.SetVisible(false);
  // Shared with the apply function below, so that the directive keeps its state from one update to
  // the next. The parent is laid out only when an update reports a change.
  const auto list = std::make_shared<ListDirective>(*syntax, component_, scope_);
  ExecCode(syntax->expression, element, [list](Element& pattern, const Value& value) {
    if (list->Update(pattern, value)) LayOutParent(pattern, true);
  });
  return true;
}

void Compile::Text(Element& element) {
  const XmlNodePtr& node = element.GetXmlNode();
  if (!node || !node->IsText() || !dynamic_cast<ui::Text*>(&element)) return;
  auto pieces = SplitAtMarkers(node->text, component_.GetSourceName());
  // Fewer than two pieces means that there is no marker, or that one did not compile. The text
  // then stays as written and needs no watcher.
  if (pieces.size() < 2) return;

  watchers_.push_back(Watcher::Start(
      element,
      {.expression = node->text,
       .evaluate = [pieces = std::move(pieces),
                    scope = scope_] { return FillMarkers(pieces, scope); },
       .apply = [](Element& text,
                   const Value& value) { static_cast<ui::Text&>(text).SetText(value.TextOr()); }}));
}

void Compile::Ref(Element& element) {
  if (const auto name = element.GetAttrStringValue("ref")) component_.SetRef(*name, element);
}

void Compile::BindVisibility(Element& element, std::string_view directive, bool restyles) {
  const std::string* expression = element.GetAttr()[directive].AsString();
  if (!expression) return;
  ExecCode(std::string(*expression), element, [restyles](Element& target, const Value& value) {
    // An expression can change its value and still be as true as before, say from 1 to 2; that
    // costs no new layout.
    if (target.GetVisible() == value.IsTruthy()) return;
    target.SetVisible(value.IsTruthy());
    LayOutParent(target, restyles);
  });
}

void Compile::VOn(Element& element, const std::string& attribute, const std::string& code) {
  const std::string_view event = EventName(attribute);
  if (event.empty()) return;
  element.SetAttrValue("on" + std::string(event), MakeHandler(event, attribute, code));
}

// Code that ends in a call, such as "Save(1)", is bound to the scope and runs at each event. Other
// code, such as "Save" or a written-out function, is evaluated once now and must yield the
// function to call.
Value Compile::MakeHandler(std::string_view event, const std::string& attribute,
                           const std::string& code) {
  static const Pattern kCall("%S%(.*%)[;%s]*$");
  const std::string& file = component_.GetSourceName();
  if (kCall.FoundIn(code)) {
    const auto& chunk = Use<Chunks>().Statements(code, file);
    if (chunk) return chunk->Bind(scope_);
    Use<Channels>().compile({"Exec Code Error: " + chunk.Message()});
    // The attribute still gets a function to call when the code does not compile.
    return MakeFunction([] { Print("null function"); });
  }

  Value handler;
  if (const auto* chunk = Use<Chunks>().Expression(code, file)) {
    handler = EvaluateLogged(code, [&] { return script::First(chunk->Run(scope_)); });
  }
  // Only reports the problem; the value is returned and stored all the same.
  if (!handler.IsFunction()) {
    Use<Channels>().compile.Format(
        "invalid function listen, realKey = {}, realVal = {}, key = {}, val = {}", event,
        handler.ToString(), attribute, code);
  }
  return handler;
}

void Compile::VBind(Element& element, std::string attribute, const std::string& expression) {
  ExecCode(expression, element, [name = std::move(attribute)](Element& target, const Value& value) {
    target.SetAttrValue(name, ToAttribute(name, value));
  });
}

void Compile::VModel(Element& element) {
  static const Pattern kPath("^%a[%w%.]*$");
  const auto path = element.GetAttrStringValue("v-model");
  // Only a dotted path such as form.name can be written back to. For something like a[1] neither
  // direction is set up.
  if (!path || !kPath.FoundIn(*path)) return;

  // One direction: a change in the scope sets the element's value. The handler below is the other,
  // from the element to the scope.
  ExecCode(*path, element,
           [](Element& target, const Value& value) { target.SetAttrValue("value", value); });
  // The handler is stored on the element itself, so a strong pointer to the element would form a
  // cycle and keep it alive. If the element or the scope is gone, its half of the update is
  // skipped.
  const auto writeBack = [weakElement = element.weak_from_this(), weakScope = std::weak_ptr(scope_),
                          parts = text::Words(*path, ".")](script::Ref changed) {
    if (const auto target = weakElement.lock()) target->StoreAttrValue("value", changed.value);
    if (const auto scope = weakScope.lock()) WriteToPath(scope, parts, changed.value);
  };
  element.SetAttrValue("onchange", script::Wrap(writeBack));
}

}  // namespace tovimar::ruz::ui
