/*
 * Gives a component's script its scope, in which names such as `GetAttr` or `Watch` are functions
 * already tied to that scope. The Operations table holds the unbound functions; FindDirectEntry
 * binds one at its first lookup and keeps it. Many pass the call on to the component element,
 * which the scope holds weakly, and raise a script error once it is gone.
 */
#include "Mod/DivivurOravEroruvAra/UI/Vue/ComponentScope.h"

#include "Mod/DivivurOravEroruvAra/UI/Vue/Component.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Bindings/ElementBinding.h"
#include "engine/runtime/State.h"
#include "engine/script/Binding.h"

namespace tovimar::ruz::ui {

using script::Ref;
using script::Wrap;

/// Functions whose first argument is the scope.
struct ComponentScope::Operations {
  /// The component element's own operation of that name.
  static Value CallElement(const ComponentScope& self, std::string_view name, Args arguments) {
    // The operation is found on the element by its script name, takes the element as first
    // argument, and gives only its first result back.
    List all{self.RequireComponent()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return script::First(script::Call(script::Index(all[0], name), all));
  }

  static Value GetAttrValue(ComponentScope& self, const std::string& name, Ref fallback,
                            const Value& type) {
    const std::string_view reader = type == "string"     ? "GetAttrStringValue"
                                    : type == "number"   ? "GetAttrNumberValue"
                                    : type == "boolean"  ? "GetAttrBoolValue"
                                    : type == "function" ? "GetAttrFunctionValue"
                                                         : "GetAttrValue";
    return CallElement(self, reader, {name, fallback.value});
  }

  Operations() {
    BindElements();
    // byName already holds its initial entries, since member initializers run before the
    // constructor's body. The captured pointers are to literals, which outlive the table.
    for (const char* name : {"GetAttr", "SetAttrValue", "GetAttrStringValue", "GetAttrNumberValue",
                             "GetAttrBoolValue", "GetAttrFunctionValue", "GetRef"}) {
      byName.Set(name, Wrap([name](ComponentScope& self, Args arguments) {
                   return CallElement(self, name, arguments);
                 }));
    }
    // CallElement finds `GetRef` and `Register` by these names, so a renamed method has to be
    // renamed in its callers too.
    script::Class<Component, Element>("Component")
        .Method("GetRef", &Component::GetRef)
        .Method("SetRef", &Component::SetRef)
        .Method("GetScope", &Component::GetScope)
        .Method("IsCompiled", &Component::IsCompiled)
        .Method("Register", &Component::Register)
        .Method("GetParentComponent",
                [](Component& self) { return ToHandle(self.GetParentComponent()); })
        .Method("ExecCode",
                [](Component& self, const Value& code) { self.ExecCode(code.TextOr()); });
  }

  Record byName{
      {"Watch", Wrap(&Scope::Watch)},
      {"GetAttrValue", Wrap(GetAttrValue)},
      {"SetArguments",
       Wrap([](ComponentScope& self, Args all) { self.arguments_ = all.ToList(); })},
      {"GetArguments",
       Wrap([](ComponentScope& self) { return script::Results{self.arguments_.Items()}; })},
      {"RegisterComponent",
       Wrap([](ComponentScope& self, Args all) { return CallElement(self, "Register", all); })},
      {"CallAttrFunction", Wrap([](ComponentScope& self, const std::string& name, Args rest) {
         self.RequireComponent()->CallAttrFunction(name, rest);
       })},
      {"GetComponent", Wrap([](ComponentScope& self) { return self.component_.lock(); })},
      {"SetComponent",
       Wrap([](ComponentScope& self, Component& to) { self.component_ = to.weak_from_this(); })},
      {"GetScope", Wrap([](ComponentScope& self) { return self.scope_; })},
      {"SetScope", Wrap([](ComponentScope& self, Ref to) { self.scope_ = to.value; })}};
};

ScopePtr ComponentScope::New(Component& component, const ScopePtr& fallback) {
  Use<Operations>();
  auto scope = std::make_shared<ComponentScope>();
  scope->component_ = component.weak_from_this();
  // GetScope gives the scope itself until SetScope puts another value here.
  scope->scope_ = scope;
  scope->Data().Set("self", scope);
  scope->SetFallback(fallback);
  return scope;
}

Value* ComponentScope::FindDirectEntry(std::string_view name) {
  const Value& operation = Use<Operations>().byName[name];
  if (operation.IsNil()) return nullptr;
  // A value written through the returned pointer replaces the operation for this scope alone;
  // writing nil brings the original back at the next lookup.
  if (entries_[name].IsNil()) entries_.Set(name, script::Partial(operation, shared_from_this()));
  return entries_.MutableRecord().Find(name);
}

std::shared_ptr<Component> ComponentScope::RequireComponent() const {
  // A script can keep the scope longer than the component lives. The cast relies on component_
  // being set only from a Component.
  auto component = std::static_pointer_cast<Component>(component_.lock());
  if (!component) throw script::ScriptError("this Component no longer exists");
  return component;
}

void ComponentScope::Trace(const Visitor& visit) {
  Scope::Trace(visit);
  // scope_ and the bound functions lead back to this scope, which makes cycles; another field that
  // holds script values has to join this list for the visitor to reach it.
  for (Value* held : {&scope_, &arguments_, &entries_}) visit(*held);
}

}  // namespace tovimar::ruz::ui
