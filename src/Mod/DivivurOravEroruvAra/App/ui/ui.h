#pragma once

#include <memory>

#include "Mod/DivivurOravEroruvAra/App/ui/Core/Scope.h"
#include "Mod/DivivurOravEroruvAra/App/ui/UIWindow.h"

namespace tovimar::ruz::early {

/// One window of the earlier component system, with its page's globals and global scope. The
/// window closes with the world. Scripts know this object as `ui`.
class Ui final : public script::Collectable {
 public:
  /// What scripts get as the class; a ShowWindow on it makes a new object.
  static std::shared_ptr<Ui> NewClass();
  static std::shared_ptr<Ui> New();

  /// docs/earlier-components.md lists the options. An open window keeps its place and size.
  std::shared_ptr<UIWindow> ShowWindow(const Value& options = {});
  /// Also drops the globals, and calls the options' `OnClose`.
  void CloseWindow();
  void RefreshWindow(Duration delay = std::chrono::milliseconds(200)) const;
  /// Only remembers it.
  void SetWindowSize(const std::shared_ptr<script::Table>& options);
  /// Null while none is shown.
  std::shared_ptr<UIWindow> GetWindow() const;

  Value GetGlobalTable(const Value& g = {}, bool reset = false);
  ScopePtr GetGlobalScope();

  void Trace(const Visitor& visit) override;

 private:
  bool isClass_ = false;
  /// The screen owns it.
  std::weak_ptr<UIWindow> window_;
  Value global_;
  Value globalScope_;
  /// Of the latest ShowWindow, until CloseWindow.
  Value options_;
  Lifetime lifetime_;

  friend struct UiBinding;
};

}  // namespace tovimar::ruz::early
