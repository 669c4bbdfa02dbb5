#pragma once

#include <memory>
#include <string_view>

#include "Mod/DivivurOravEroruvAra/UI/Vue/Scope.h"

namespace tovimar::ruz::ui {

class Component;
class Element;

/// The globals of a component's script: a scope that holds itself as `self` and offers `GetRef`,
/// `GetAttrValue`, `RegisterComponent` and the like as plain functions of that component.
class ComponentScope final : public Scope {
 public:
  static ScopePtr New(Component& component, const ScopePtr& fallback);

  bool IsPlain() const override { return false; }
  void Trace(const Visitor& visit) override;

 private:
  struct Operations;

  Value* FindDirectEntry(std::string_view name) override;
  /// Throws ScriptError when the component is gone.
  std::shared_ptr<Component> RequireComponent() const;

  std::weak_ptr<Element> component_;
  /// What `GetScope` gives.
  Value scope_;
  Value arguments_;
  /// The operations that have been asked for, bound to this scope.
  Value entries_;
};

}  // namespace tovimar::ruz::ui
