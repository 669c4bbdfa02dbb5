#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "Mod/DivivurOravEroruvAra/UI/Vue/Scope.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Window.h"
#include "engine/core/Lifetime.h"
#include "engine/script/Table.h"

namespace tovimar::ruz::ui {

/// A window whose whole page is one component: `url` names a component file and `tpl` holds one.
/// Its expressions look names up in their component's scope, the enclosing components', the global
/// scope and the globals. To drive a page from C++, pass a scope as the global `GlobalScope`.
class Vue : public Window {
 public:
  /// Makes a tag stand for a component in every window; `options` is as for Component::Extend.
  static void Register(std::string_view tagName, const Value& options);
  static void SetPathAlias(std::string_view alias, std::string path);
  /// The scope that belongs to a globals record, made on first use.
  static ScopePtr GetGlobalScope(const std::shared_ptr<script::Table>& globals);

  Vue();

  /// Null until the first Show.
  ScopePtr GetGlobalScope() const;
  /// Shows the child window of the parameters' `url`, closing it first if it is open. Null without
  /// an address.
  std::shared_ptr<Vue> ShowWindow(const Value& g, WindowParams params);
  /// Closes the children too.
  void CloseWindow() override;

 protected:
  XmlNodePtr LoadXmlNodeByUrl(const TemplateSource& url) override;
  XmlNodePtr LoadXmlNodeByTemplate(const TemplateSource& tpl) override;
  std::shared_ptr<G> NewG(const Value& g) override;

 private:
  void ExtendG(const std::shared_ptr<script::Table>& globals);

  std::map<std::string, std::shared_ptr<Vue>> pages_;
  Lifetime lifetime_;
};

}  // namespace tovimar::ruz::ui
