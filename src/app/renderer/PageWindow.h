#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Mod/DivivurOravEroruvAra/UI/Vue/Vue.h"
#include "app/renderer/PageModel.h"
#include "host/ui/Page.h"

namespace tovimar::app {

/// Draws one host::Page in a component window, in the theme, until the page closes.
class PageWindow : public ruz::ui::Vue {
 public:
  /// `parent` is the window in whose slot a sub-page lies. A template that cannot be read is
  /// logged and its page closed, and the result is null.
  static std::shared_ptr<PageWindow> Open(const std::shared_ptr<host::Page>& page,
                                          PageWindow* parent = nullptr);

  PageWindow(std::shared_ptr<host::Page> page, PageWindow* parent);

  const host::Page& GetPage() const { return *page_; }
  /// Takes the keyboard if the page has any use for it, and says whether it has.
  bool TakeKeyboard();
  /// Takes the keyboard from the page's controls: the keys go to what lies below, as to the world.
  void ReleaseKeyboard();
  /// Whether it lays a shade over all the screen below it: a dialog that takes the input, or one
  /// opened with a shade, or a page whose template fills it with a colour and that covers the
  /// screen, or its design canvas, whose bands it shades too.
  bool ShadesBelow() const;
  /// Whether a window's template fills it with a colour, a shade over what lies below.
  static bool HasShade(const ruz::ui::Element& window);

  void CloseWindow() override;
  /// Closes the page when it has `enableEscKey`.
  bool LeaveByEscape() override;
  ruz::ui::ElementClassPtr GetElementByTagName(std::string_view tagName) const override;
  bool HasRoundedBorders() const override { return true; }
  void OnRender(gui::Painter& painter) override;

 private:
  gui::Size InitWindowPosition(gui::Container& native) override;
  void handleMouseEvent(ruz::ui::MouseEvent& event) override;
  void handleKeyEvent(ruz::ui::KeyEvent& event) override;
  void OnPointerLeft() override;
  void OnAfterUpdateLayout() override;

  void Attached();
  void MoveCaretToEnd(std::string_view control);
  /// Says whether the page has anything to move the focus to.
  bool MoveFocus(int step);
  bool PressDefaultButton();
  /// Whether a shade of its template's also covers the bands beside its design canvas.
  bool ShadesBeyondCanvas() const;
  void PaintShadeBeyondCanvas(gui::Painter& painter);
  /// Over the whole screen, below the window.
  void PaintShadeOverScreen(gui::Painter& painter, gui::Color colour);
  /// What the window dims the whole screen below it with: a dialog that takes the input, or one
  /// opened with a shade (host::PageParams::shade), unless its template does the dimming.
  std::optional<gui::Color> DialogShade() const;
  /// Whether its template fills it with a colour and it covers the screen, or its design canvas,
  /// whose bands it shades too.
  bool TemplateShadesScreen() const;
  void OpenSubPage(std::string_view slot);
  /// Where the slot of that name lies in the window, while it is shown.
  std::optional<gui::Rect> FindSlot(std::string_view name);
  void PlaceSubPages();
  ruz::ui::ElementPtr FindControl(std::string_view name);

  std::shared_ptr<host::Page> page_;
  /// Where a draggable window was as the button went down.
  std::optional<gui::Point> pressedAt_;
  std::weak_ptr<ruz::ui::Element> parent_;
  std::optional<PageModel> model_;
  std::map<std::string, std::shared_ptr<PageWindow>, std::less<>> subWindows_;
  /// Ends when the window closes.
  Lifetime shown_;
};

}  // namespace tovimar::app
