#pragma once

#include <memory>
#include <string>

#include "Mod/DivivurOravEroruvAra/App/ui/Core/Component.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Window.h"
#include "engine/runtime/Timer.h"

namespace tovimar::ruz::early {

/// Shows a page of components, and builds it again on request. An error in their scripts is logged
/// and leaves the page as it was.
class UIWindow : public ui::Window {
 public:
  /// `markup` holds the page's tags. `x` and `y` of the parameters lead from the point that their
  /// `alignment` names to the window's top left corner. It keeps `owner` alive while it is open.
  void ShowPage(ui::WindowParams params, std::string_view markup, Value globalScope, Value owner);
  /// Requests that come meanwhile share the first one's rebuild.
  void Refresh(Duration delay);
  void CloseWindow() override;

 private:
  gui::Size InitWindowPosition(gui::Container& native) override;
  std::shared_ptr<ui::G> NewG(const Value& g) override;
  void Rebuild();

  Value owner_;
  std::shared_ptr<Component> root_;
  Timer refresh_;
  Lifetime lifetime_;
};

}  // namespace tovimar::ruz::early
