#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Mod/DivivurOravEroruvAra/App/ui/Core/ComponentClass.h"
#include "Mod/DivivurOravEroruvAra/App/ui/Core/Scope.h"
#include "engine/core/Lifetime.h"

namespace tovimar::ruz::early {

/// What the components of one page have in common.
struct PageContext {
  Value globalScope;
  std::function<void()> refresh;
  /// Those that the present pass has loaded, inner ones first.
  std::vector<std::shared_ptr<Component>> loaded;
};

/// One use of a component class. The node of its tag owns it, so its scope and its elements last
/// from one rebuild of the page to the next. Errors in its scripts reach whoever builds the page.
class Component : public Object, public std::enable_shared_from_this<Component> {
 public:
  Component(ComponentClass::Ptr componentClass, std::shared_ptr<PageContext> page);

  /// One pass: appends what its template makes now. `tag` has its evaluated attributes in `attr`.
  void LoadComponent(const Node& tag, const Record& attr, Component* parent, Pieces& out);
  /// When the pass's elements are in place.
  void OnLoaded() const;

  const std::shared_ptr<PageContext>& GetPage() const { return page_; }
  std::shared_ptr<Component> GetParentComponent() const { return parent_.lock(); }
  /// Null for a tag that is no component here.
  ComponentClass::Ptr GetComponentByTagName(std::string_view tagname) const;
  /// What its user has written inside its tag.
  const Nodes& GetChildXmlNodes() const { return childXmlNodes_; }
  bool IsTemplateRoot(const NodePtr& node) const { return node == template_; }

  void SetRef(const std::string& name, const NodePtr& node) { refs_[name] = node; }
  /// An element or a component; nil for none.
  Value GetRef(const std::string& name) const;

  const ScopePtr& GetComponentScope() const { return componentScope_; }
  const ScopePtr& GetScope() const { return scope_; }
  ScopePtr PushScope(const Value& entries);
  /// Null, and nothing happens, at the component's own scope.
  ScopePtr PopScope();

  /// The text as a function in the current scope; nil, and logged, when it does not compile.
  Value CompileTextCode(std::string_view code, bool isAddReturn) const;
  Value ExecTextCode(std::string_view code, bool isAddReturn = true) const;

 private:
  void Init(const Record& attr, Component* parent);
  void InitComponentScope(const Record& attr);
  void LoadXmlNode(const Record& attr);
  std::string ReadTemplateText(const Record& attr) const;
  void ParseScriptNode(const xml::Node& node) const;
  /// False unless the class has a script function of that name.
  bool RunOperation(std::string_view name);

  const ComponentClass::Ptr class_;
  const std::shared_ptr<PageContext> page_;
  std::weak_ptr<Component> parent_;
  int depth_ = 0;
  ComponentMap components_;
  std::map<std::string, std::weak_ptr<Node>> refs_;
  Nodes childXmlNodes_;

  bool isFileLoaded_ = false;
  NodePtr template_;
  std::shared_ptr<ui::StyleSheet> componentStyle_ = std::make_shared<ui::StyleSheet>();

  bool autoRefresh_ = true;
  const ScopePtr componentScope_ = Scope::New();
  ScopePtr scope_ = componentScope_;
  Lifetime lifetime_;
};

}  // namespace tovimar::ruz::early
