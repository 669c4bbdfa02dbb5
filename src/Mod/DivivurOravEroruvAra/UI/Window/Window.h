#pragma once

#include <memory>
#include <string_view>

#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Event.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Style/StyleManager.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/WindowParams.h"
#include "engine/core/Result.h"
#include "engine/core/Subscription.h"
#include "engine/gui/Container.h"

namespace tovimar::ruz::ui {

class G;

/// The top of an element tree, drawn on one container of the screen. Make it with std::make_shared.
/// While it is shown the screen keeps it alive, and any handler may close it or show it anew.
class Window : public Element {
 public:
  Window();
  ~Window() override;

  /// Makes a window and shows it.
  template <std::derived_from<Window> T = Window>
  static std::shared_ptr<T> Open(WindowParams params = {}) {
    auto window = std::make_shared<T>();
    window->Show(std::move(params));
    return window;
  }

  bool IsWindow() const override { return true; }

  /// Builds the globals and the tree anew. A window that is open keeps its place and size.
  /// An error in the template's scripts reaches the caller.
  virtual Window& Show(WindowParams params = {});
  /// Leaves the screen and calls the globals' `OnClose`. The tree and the globals stay.
  virtual void CloseWindow();
  /// Closes the window when Esc is its way out (`enableEscKey`), and says whether it did.
  virtual bool LeaveByEscape();

  /// Null while the window is not shown.
  std::shared_ptr<gui::Container> GetNativeWindow() const { return native_.lock(); }
  /// The window whose container on the screen that is; null for any other container.
  static std::shared_ptr<Window> OfNative(const gui::Container& native);
  const WindowParams& GetParams() const { return params_; }
  /// Null until the first Show.
  const std::shared_ptr<G>& GetG() const { return g_; }
  StyleManager& GetStyleManager() { return styleManager_; }
  bool Is3DUI() const { return is3DUI_; }
  /// Otherwise borders are square, even around a rounded background.
  virtual bool HasRoundedBorders() const { return false; }

  /// Gives the first result, or the compiler's message. An error at run time reaches the caller.
  Result<Value> ExecCode(std::string_view code);

  /// The window element's own rectangle, in window coordinates.
  const gui::Rect& GetWindowPosition() const { return windowPosition_; }
  /// Lays the tree out again when the size changes.
  void SetWindowPosition(const gui::Rect& position);
  /// The container's rectangle on the screen.
  const gui::Rect& GetScreenPosition() const { return screenPosition_; }

  ElementPtr GetHoverElement() const { return hoverElement_.lock(); }
  // These two tell no element; ElementUI's SetFocus and CaptureMouse do.
  ElementPtr GetFocusElement() const { return focusElement_.lock(); }
  void SetFocusElement(const ElementPtr& element) { focusElement_ = element; }
  ElementPtr GetMouseCaptureElement() const { return mouseCaptureElement_.lock(); }
  void SetMouseCaptureElement(const ElementPtr& element) { mouseCaptureElement_ = element; }
  /// The last mouse or key event that was routed.
  const std::shared_ptr<Event>& GetEvent() const { return event_; }

 protected:
  // Null when there is nothing to show.
  virtual XmlNodePtr LoadXmlNodeByUrl(const TemplateSource& url);
  virtual XmlNodePtr LoadXmlNodeByTemplate(const TemplateSource& tpl);
  virtual std::shared_ptr<G> NewG(const Value& g);

  /// Puts the container where the parameters say, and gives the window's size in its own pixels.
  /// Runs when the container is made and whenever the screen's size changes.
  virtual gui::Size InitWindowPosition(gui::Container& native);

  virtual void handleMouseEvent(MouseEvent& event);
  /// Elements are not told, so they stay hovered until the pointer comes back.
  virtual void OnPointerLeft() {}
  /// Accepts the event when an element has the focus; otherwise it goes on to the scene.
  virtual void handleKeyEvent(KeyEvent& event);

 private:
  class Native;

  void CreateNativeWindow();
  void OnScreenSizeChanged();
  void BuildTree();
  XmlNodePtr LoadXmlNode();
  void ChangeHoverElement(const ElementPtr& hovered, MouseEvent& event);

  WindowParams params_;
  std::shared_ptr<G> g_;
  StyleManager styleManager_;
  bool is3DUI_ = false;

  std::weak_ptr<gui::Container> native_;
  Subscription screenSizeChanged_;
  gui::Rect screenPosition_;
  gui::Rect windowPosition_;

  std::weak_ptr<Element> hoverElement_;
  std::weak_ptr<Element> focusElement_;
  std::weak_ptr<Element> mouseCaptureElement_;
  std::shared_ptr<Event> event_;
};

}  // namespace tovimar::ruz::ui
