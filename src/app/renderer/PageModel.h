#pragma once

#include <memory>

#include "Mod/DivivurOravEroruvAra/UI/Vue/Scope.h"
#include "engine/core/Lifetime.h"

namespace tovimar::host {
class Page;
}

namespace tovimar::app {

/// Keeps a reactive scope and a host::Page in step: the page's values, handlers and control states
/// go into the scope, and what the template writes there goes back to the page.
class PageModel {
 public:
  explicit PageModel(std::shared_ptr<host::Page> page);

  const ruz::ui::ScopePtr& GetScope() const { return scope_; }

 private:
  void PushValue(std::string_view name);
  void PushHandler(std::string_view name);
  void PullValue(const Value& name);
  /// Makes the expression that is being evaluated follow the control's state.
  std::string FollowControl(const Value& name);

  std::shared_ptr<host::Page> page_;
  ruz::ui::ScopePtr scope_ = ruz::ui::Scope::New();
  bool pushing_ = false;
  Lifetime lifetime_;
};

}  // namespace tovimar::app
