#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/DivivurOravEroruvAra/UI/Vue/Scope.h"
#include "Mod/DivivurOravEroruvAra/UI/Vue/Watcher.h"

namespace tovimar::ruz::ui {

class Component;
class Element;

/// Applies the directives of one piece of template in one scope: a component's own template, or one
/// clone of a list. It owns the watchers that it makes, so the bindings last as long as it does.
class Compile {
 public:
  /// The component owns this object, directly or through a list.
  Compile(Component& component, ScopePtr scope);

  Component& GetComponent() const { return component_; }
  const ScopePtr& GetScope() const { return scope_; }

  /// The element's own directives, then those of its subtree down to other components.
  void CompileElement(Element& element);

 private:
  using Apply = std::function<void(Element&, const Value&)>;

  /// Says whether the element has become the template of a list.
  bool VFor(Element& element);
  void Text(Element& element);
  void Ref(Element& element);
  void VShow(Element& element) { BindVisibility(element, "v-show", false); }
  void VIf(Element& element) { BindVisibility(element, "v-if", true); }
  void VOn(Element& element, const std::string& attribute, const std::string& code);
  void VBind(Element& element, std::string attribute, const std::string& expression);
  void VModel(Element& element);

  void BindVisibility(Element& element, std::string_view directive, bool restyles);
  Value MakeHandler(std::string_view event, const std::string& attribute, const std::string& code);
  /// Applies an expression's value now and whenever it changes.
  void ExecCode(const std::string& expression, Element& element, Apply apply);

  Component& component_;
  ScopePtr scope_;
  std::vector<std::shared_ptr<Watcher>> watchers_;
};

}  // namespace tovimar::ruz::ui
