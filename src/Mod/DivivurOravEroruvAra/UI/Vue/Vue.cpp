#include "Mod/DivivurOravEroruvAra/UI/Vue/Vue.h"

#include "Mod/DivivurOravEroruvAra/UI/Vue/Helper.h"
#include "Mod/DivivurOravEroruvAra/UI/Vue/Slot.h"
#include "Mod/DivivurOravEroruvAra/UI/Vue/Table.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Bindings/ElementBinding.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/ElementManager.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/G.h"
#include "engine/script/Binding.h"

namespace tovimar::ruz::ui {
namespace {

constexpr std::string_view kGlobalScope = "GlobalScope";
constexpr std::string_view kRootStyle =
    "width: 100%; height:100%; display: flex; justify-content: center; align-items: center;";

struct ComponentTags {
  ComponentTags() {
    auto& tags = Use<ElementManager>();
    tags.RegisterByTagName("Component", ElementClass::Of<Component>());
    tags.RegisterByTagName("Slot", ElementClass::Of<Slot>());
    tags.RegisterByTagName("WindowTitleBar",
                           Component::Extend("%vue%/Components/WindowTitleBar.html"));
  }
};

XmlNodePtr WrapComponent(const TemplateSource& source, std::string_view textAttribute) {
  xml::Node component{.name = "component"};
  if (const auto* text = std::get_if<std::string>(&source))
    component.attr.Set(textAttribute, *text);
  if (const auto* node = std::get_if<XmlNodePtr>(&source); node && *node) {
    component.attr.Set("template", xml::ToValue(**node));
  }
  return ShareNode({.name = "html", .attr = {{"style", kRootStyle}}, .children = {component}});
}

}  // namespace

void Vue::Register(std::string_view tagName, const Value& options) {
  Use<ComponentTags>();
  if (auto component = Component::Extend(options)) {
    Use<ElementManager>().RegisterByTagName(tagName, std::move(component));
  }
}

void Vue::SetPathAlias(std::string_view alias, std::string path) {
  Use<Helper>().SetPathAlias(alias, std::move(path));
}

ScopePtr Vue::GetGlobalScope(const std::shared_ptr<script::Table>& globals) {
  ScopePtr scope = Scope::New(globals->Get(kGlobalScope));
  scope->SetFallback(globals);
  globals->Set(kGlobalScope, scope);
  return scope;
}

Vue::Vue() { Use<ComponentTags>(); }

ScopePtr Vue::GetGlobalScope() const { return GetG() ? GetGlobalScope(GetG()->GetG()) : nullptr; }

std::shared_ptr<Vue> Vue::ShowWindow(const Value& g, WindowParams params) {
  const std::string url = params.GetUrl();
  if (url.empty()) return nullptr;
  std::shared_ptr<Vue>& child = pages_[url];
  if (!child) child = std::make_shared<Vue>();
  if (child->GetNativeWindow()) child->CloseWindow();
  params.G = g;
  child->Show(std::move(params));
  return child;
}

void Vue::CloseWindow() {
  // Also when this window's `OnClose` fails.
  std::exception_ptr failure;
  try {
    Window::CloseWindow();
  } catch (const script::ScriptError&) {
    failure = std::current_exception();
  }
  for (const auto& [url, child] : pages_) child->CloseWindow();
  if (failure) std::rethrow_exception(failure);
}

XmlNodePtr Vue::LoadXmlNodeByUrl(const TemplateSource& url) { return WrapComponent(url, "src"); }

XmlNodePtr Vue::LoadXmlNodeByTemplate(const TemplateSource& tpl) {
  return WrapComponent(tpl, "template");
}

std::shared_ptr<G> Vue::NewG(const Value& g) {
  auto made = Window::NewG(g);
  ExtendG(made->GetG());
  return made;
}

void Vue::ExtendG(const std::shared_ptr<script::Table>& globals) {
  const auto getGlobalScope = [](std::shared_ptr<script::Table> own) {
    return GetGlobalScope(own);
  };
  globals->Set("GetGlobalScope", script::Partial(script::Wrap(getGlobalScope), globals));
  globals->Set("ShowWindow", script::Wrap(lifetime_, [this](script::Ref g, script::Ref params) {
                 return ShowWindow(g.value, ReadWindowParams(params.value));
               }));
  Table::Install(*globals);
}

}  // namespace tovimar::ruz::ui
