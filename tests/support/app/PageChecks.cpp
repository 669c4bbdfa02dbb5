#include "tests/support/app/PageChecks.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/Text.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Option.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/HoverWalk.h"
#include "app/renderer/PageWindow.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/gui/Screen.h"
#include "host/ui/PageManager.h"
#include "host/view/WorldView.h"

namespace tovimar::test {
namespace {

using ruz::ui::Element;

bool IsPageError(const log::Line& line) {
  if (line.level == log::Level::Error) {
    return line.tag == "Page" || line.tag == "ui" || line.tag == "Component" ||
           text::Contains(line.text, "执行代码出错") || text::Contains(line.text, ".html");
  }
  return text::Contains(line.text, "Exec Code Error") ||
         text::Contains(line.text, "read file failed");
}

void ExpectInside(const Element& element, const app::PageWindow& window) {
  if (!element.IsExist() || !element.IsVisible()) return;
  const gui::Rect box = gui::Rect::At(element.GetWindowPos(), element.GetWindowSize());
  if (const auto control = element.DescribeControl(); control && !box.IsEmpty()) {
    constexpr double kSlack = 1;
    const bool inside = box.x >= -kSlack && box.x + box.width <= window.GetWidth() + kSlack &&
                        box.y >= -kSlack && box.y + box.height <= window.GetHeight() + kSlack;
    EXPECT_TRUE(inside) << window.GetPage().TemplatePath() << ": <" << element.GetTagName() << "> "
                        << element.GetAttrStringValue("name", control->label)
                        << " is outside its window";
  }
  if (element.GetLayout().GetOverflowY() != ruz::ui::Overflow::Visible) return;
  for (const auto& child : element.GetChildElementList()) ExpectInside(*child, window);
}

}  // namespace

PageErrorsFail::PageErrorsFail()
    : sink_(log::AddSink([](const log::Line& line) {
        if (IsPageError(line)) ADD_FAILURE() << line.text;
      })) {}

void ExpectControlsInside(const app::PageWindow& window) { ExpectInside(window, window); }

namespace {

using gui::Control;

bool IsClickable(Control::Kind kind) {
  switch (kind) {
    case Control::Kind::Button:
    case Control::Kind::Field:
    case Control::Kind::CheckBox:
    case Control::Kind::Radio:
    case Control::Kind::Select:
      return true;
    case Control::Kind::Text:
    case Control::Kind::Other:
      break;
  }
  return false;
}

bool TakesClicks(const Control& control) {
  return IsClickable(control.kind) && control.enabled && !control.rect.IsEmpty();
}

std::string Called(const Control& control) {
  return control.label.empty() ? control.name
                               : fmt::format("{} \"{}\"", control.name, control.label);
}

std::string Where(const gui::Rect& rect) {
  return fmt::format("({:.0f},{:.0f} {:.0f}x{:.0f})", rect.x, rect.y, rect.width, rect.height);
}

bool Contains(const gui::Rect& outer, const gui::Rect& inner, double slack) {
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
         inner.x + inner.width <= outer.x + outer.width + slack &&
         inner.y + inner.height <= outer.y + outer.height + slack;
}

/// The clickable controls that a press at their middle reaches, each with its window's index.
std::vector<std::pair<Control, std::size_t>> Reachable(gui::Screen& screen) {
  std::vector<std::pair<Control, std::size_t>> reachable;
  const auto& windows = screen.Root().Children();
  for (std::size_t index = 0; index < windows.size(); ++index) {
    for (Control& control : windows[index]->ListControls()) {
      if (!TakesClicks(control)) continue;
      const auto hit = screen.ContainerAt(control.rect.Center());
      if (hit && windows[index]->Encloses(*hit)) reachable.emplace_back(std::move(control), index);
    }
  }
  return reachable;
}

bool Shades(const gui::Container& native,
            const std::vector<std::shared_ptr<app::PageWindow>>& windows);

bool IsCard(const Element& element);

bool Holds(const Element& element, const std::string& name) {
  if (element.GetAttrStringValue("name", "") == name) return true;
  return std::ranges::any_of(element.GetChildElementList(),
                             [&](const auto& child) { return Holds(*child, name); });
}

const Element* Named(const Element& element, const std::string& name) {
  if (element.GetAttrStringValue("name", "") == name) return &element;
  for (const auto& child : element.GetChildElementList()) {
    if (const Element* found = Named(*child, name)) return found;
  }
  return nullptr;
}

/// Whether the control lies in a layer of its window over the other: a positioned card around it
/// that does not hold the other, as a list that drops over the cards of its page is.
bool InALayerOver(const Element& control, const std::string& other) {
  for (const Element* element = control.GetParentElement(); element;
       element = element->GetParentElement()) {
    if (Holds(*element, other)) return false;
    if (element->GetLayout().IsPositionElement() && IsCard(*element)) return true;
  }
  return false;
}

/// Whether two controls of one window, sub-pages included, overlap where one of them lies in a
/// layer over the other.
bool LayeredInItsWindow(const Control& first, const Control& second) {
  if (first.name.empty() || second.name.empty()) return false;
  gui::Screen& screen = Use<gui::Screen>();
  const auto find = [&](const Control& control) -> const Element* {
    const auto there = screen.ContainerAt(control.rect.Center());
    const auto window = there ? ruz::ui::Window::OfNative(*there) : nullptr;
    return window ? Named(*window, control.name) : nullptr;
  };
  const Element* one = find(first);
  const Element* other = find(second);
  return (one && InALayerOver(*one, second.name)) || (other && InALayerOver(*other, first.name));
}

void AddOverlaps(gui::Screen& screen, const std::vector<std::shared_ptr<app::PageWindow>>& windows,
                 std::vector<std::string>& faults) {
  constexpr double kSlack = 2;
  const auto controls = Reachable(screen);
  const auto& natives = screen.Root().Children();
  // A shade that a click closes lies below the page that it shades, around all of it.
  const auto isShadeAround = [&](const std::pair<Control, std::size_t>& shade,
                                 const std::pair<Control, std::size_t>& above) {
    return shade.second < above.second && Contains(shade.first.rect, above.first.rect, kSlack) &&
           Shades(*natives[shade.second], windows);
  };
  for (std::size_t a = 0; a < controls.size(); ++a) {
    for (std::size_t b = a + 1; b < controls.size(); ++b) {
      const auto& [first, firstWindow] = controls[a];
      const auto& [second, secondWindow] = controls[b];
      const gui::Rect common = first.rect.Intersection(second.rect);
      if (common.width <= kSlack || common.height <= kSlack) continue;
      if (firstWindow == secondWindow &&
          (Contains(first.rect, second.rect, kSlack) || Contains(second.rect, first.rect, kSlack) ||
           LayeredInItsWindow(first, second))) {
        continue;
      }
      if (isShadeAround(controls[a], controls[b]) || isShadeAround(controls[b], controls[a])) {
        continue;
      }
      faults.push_back(fmt::format("{} {} and {} {} overlap", Called(first), Where(first.rect),
                                   Called(second), Where(second.rect)));
    }
  }
}

/// The top-level page window whose native window is that one, if any.
const app::PageWindow* PageWindowOf(const gui::Container& native,
                                    const std::vector<std::shared_ptr<app::PageWindow>>& windows) {
  for (const auto& window : windows) {
    if (window->GetNativeWindow().get() == &native) return window.get();
  }
  return nullptr;
}

/// Whether the window lays a shade over what lies below it; one of the page renderer's, or any
/// other component window.
bool Shades(const gui::Container& native,
            const std::vector<std::shared_ptr<app::PageWindow>>& windows) {
  if (const app::PageWindow* page = PageWindowOf(native, windows)) return page->ShadesBelow();
  const auto window = ruz::ui::Window::OfNative(native);
  return window && app::PageWindow::HasShade(*window);
}

/// Whether the element paints a box of its own, a card: a colour that shows, or a picture.
bool IsCard(const Element& element) {
  const ruz::ui::ComputedStyle& style = element.GetStyle().Current();
  return (style.backgroundColor && style.backgroundColor->a > 0) ||
         (style.background && !style.background->empty());
}

bool PaintsAt(const gui::Container& native, const Element& element, gui::Point at) {
  if (!element.IsExist() || !element.IsVisible()) return false;
  const gui::Rect box = gui::Rect::At(element.GetWindowPos(), element.GetWindowSize());
  if (IsCard(element) && native.ToScreen(box).Contains(at)) return true;
  return std::ranges::any_of(element.GetChildElementList(),
                             [&](const auto& child) { return PaintsAt(native, *child, at); });
}

/// Whether a component window, or one in it, paints a card at that point of the screen; a window
/// that lets clicks through hides what lies below it all the same.
bool PaintsAt(const gui::Container& native, gui::Point at) {
  if (!native.IsVisible()) return false;
  const auto window = ruz::ui::Window::OfNative(native);
  if (window && PaintsAt(native, *window, at)) return true;
  // A window of the host's own, such as the board of notices, paints the texts that it shows.
  if (!window && std::ranges::any_of(native.ListControls(), [&](const Control& shown) {
        return shown.kind == Control::Kind::Text && shown.rect.Contains(at);
      })) {
    return true;
  }
  return std::ranges::any_of(native.Children(),
                             [&](const auto& child) { return PaintsAt(*child, at); });
}

/// A clickable control that another window hides in part or whole, by taking the press there or by
/// painting over it, unless that window shades all that lies below it (or a modal one blocks it,
/// which shades it too); and one that takes a press through a shade, which covers the whole screen.
void AddCovered(gui::Screen& screen, const std::vector<std::shared_ptr<app::PageWindow>>& windows,
                std::vector<std::string>& faults) {
  constexpr int kSteps = 4;
  constexpr double kInset = 3;
  const auto& natives = screen.Root().Children();
  const auto nameOf = [&](const gui::Container& native) {
    const app::PageWindow* page = PageWindowOf(native, windows);
    return page ? page->GetPage().TemplatePath() : native.Name();
  };
  for (auto native = natives.begin(); native != natives.end(); ++native) {
    if (!(*native)->IsShown()) continue;
    // Of the windows above the control's own, the first that paints over a point that the
    // control takes, and whether that is a shade. A page's shade covers the whole screen; of
    // another window only what it paints is known.
    const auto paintedOver = [&](gui::Point at) -> std::pair<const gui::Container*, bool> {
      for (auto above = std::next(native); above != natives.end(); ++above) {
        if (!(*above)->IsShown()) continue;
        const bool shade = Shades(**above, windows);
        if (shade && PageWindowOf(**above, windows)) return {above->get(), true};
        if (PaintsAt(**above, at)) return {above->get(), shade};
      }
      return {nullptr, false};
    };
    // A page's shade lies under the page that it shades, and what lies below the shade is
    // shaded whatever lies above it.
    const bool shades = Shades(**native, windows) && PageWindowOf(**native, windows);
    const auto shadedBelow = [&](auto top) {
      if (top <= native) return false;
      return std::any_of(std::next(native), top, [&](const auto& between) {
        return between->IsShown() && Shades(*between, windows) && PageWindowOf(*between, windows);
      });
    };
    for (const Control& control : (*native)->ListControls()) {
      if (!TakesClicks(control) || control.rect.width <= 2 * kInset ||
          control.rect.height <= 2 * kInset) {
        continue;
      }
      if (shades && Contains(control.rect, (*native)->ScreenRect(), 2)) {
        continue;
      }
      std::pair<const gui::Container*, bool> cover{nullptr, false};
      for (int column = 0; column <= kSteps && !cover.first; ++column) {
        for (int row = 0; row <= kSteps && !cover.first; ++row) {
          const gui::Point at{
              control.rect.x + kInset + (control.rect.width - 2 * kInset) * column / kSteps,
              control.rect.y + kInset + (control.rect.height - 2 * kInset) * row / kSteps};
          // None: the scene, or a modal window above blocks it.
          const auto hit = screen.ContainerAt(at);
          if (!hit) continue;
          if ((*native)->Encloses(*hit)) {
            cover = paintedOver(at);
            continue;
          }
          const auto top = std::ranges::find_if(
              natives, [&](const auto& window) { return window->Encloses(*hit); });
          if (top != natives.end() && !Shades(**top, windows) && !shadedBelow(top)) {
            cover = {top->get(), false};
          }
        }
      }
      if (!cover.first) continue;
      const std::string below = nameOf(*cover.first);
      faults.push_back(cover.second ? fmt::format("{} {} takes presses through the shade of {}",
                                                  Called(control), Where(control.rect), below)
                                    : fmt::format("{} {} lies under {} without its shade",
                                                  Called(control), Where(control.rect), below));
    }
  }
}

/// The world's key help, which a window above its layer hides in part, unless that window shades
/// all below it. A page that would shade but paints no shade over the help dims nothing.
void AddTipsCovered(gui::Screen& screen,
                    const std::vector<std::shared_ptr<app::PageWindow>>& windows,
                    std::vector<std::string>& faults) {
  const host::WorldView* world = FindModule<host::WorldView>();
  const std::optional<gui::Rect> tips = world ? world->ShownTips() : std::nullopt;
  if (!tips) return;
  const auto& natives = screen.Root().Children();
  const auto layer = std::ranges::find_if(
      natives, [](const auto& native) { return native->Name() == host::WorldView::kKeyHelpLayer; });
  const auto above = layer == natives.end() ? natives.begin() : std::next(layer);
  const auto shadesTips = [&](const gui::Container& window) {
    return window.IsShown() && Shades(window, windows) && PaintsAt(window, tips->Center());
  };
  if (std::any_of(above, natives.end(), [&](const auto& window) { return shadesTips(*window); })) {
    return;
  }
  // The help itself hides what a window below its layer paints, such as a bar along the bottom.
  constexpr double kInset = 3;
  constexpr int kSteps = 4;
  const auto nameOf = [&](const gui::Container& window) {
    const app::PageWindow* page = PageWindowOf(window, windows);
    return page ? page->GetPage().TemplatePath() : window.Name();
  };
  for (auto below = natives.begin(); layer != natives.end() && below != layer; ++below) {
    const auto hidden = [&] {
      for (int column = 0; column <= kSteps; ++column) {
        for (int row = 0; row <= kSteps; ++row) {
          const gui::Point at{tips->x + kInset + (tips->width - 2 * kInset) * column / kSteps,
                              tips->y + kInset + (tips->height - 2 * kInset) * row / kSteps};
          if (PaintsAt(**below, at)) return true;
        }
      }
      return false;
    };
    if ((*below)->IsShown() && hidden()) {
      faults.push_back(fmt::format("{} lies under the key help {}", nameOf(**below), Where(*tips)));
    }
  }
  for (int column = 0; column <= kSteps; ++column) {
    for (int row = 0; row <= kSteps; ++row) {
      const gui::Point at{tips->x + tips->width * column / kSteps,
                          tips->y + tips->height * row / kSteps};
      for (auto window = above; window != natives.end(); ++window) {
        if (!(*window)->IsShown() || !PaintsAt(**window, at)) continue;
        const app::PageWindow* page = PageWindowOf(**window, windows);
        faults.push_back(fmt::format("the key help {} lies under {}", Where(*tips),
                                     page ? page->GetPage().TemplatePath() : (*window)->Name()));
        return;
      }
    }
  }
}

/// A control below the highest shade that a panel along an edge of the screen, standing over the
/// shade, hides in part: the panel's inner edge runs across it, and the piece that shows looks
/// like a button still, where a press reaches the shade (which closes the panel) or the panel
/// instead. Such a panel, as the chat's beside the HUD, covers the buttons that it meets whole or
/// leaves them whole. A dialog in the middle of the screen cuts what lies under its shade as any
/// dialog does.
void AddCutUnderTheShade(gui::Screen& screen,
                         const std::vector<std::shared_ptr<app::PageWindow>>& windows,
                         std::vector<std::string>& faults) {
  const auto& natives = screen.Root().Children();
  const auto shade = std::find_if(natives.rbegin(), natives.rend(), [&](const auto& native) {
    return native->IsShown() && Shades(*native, windows) && PageWindowOf(*native, windows);
  });
  if (shade == natives.rend()) return;
  const auto top = std::prev(shade.base());
  const auto nameOf = [&](const gui::Container& native) {
    const app::PageWindow* page = PageWindowOf(native, windows);
    return page ? page->GetPage().TemplatePath() : native.Name();
  };
  // A window that meets one edge of the screen without spanning it from edge to edge.
  const gui::Rect whole = screen.Root().ScreenRect();
  const auto isPanel = [&](const gui::Container& native) {
    constexpr double kEdge = 8;
    const gui::Rect box = native.ScreenRect();
    const bool left = box.x <= whole.x + kEdge;
    const bool right = box.Right() >= whole.Right() - kEdge;
    const bool up = box.y <= whole.y + kEdge;
    const bool down = box.Bottom() >= whole.Bottom() - kEdge;
    return (left != right) || (up != down);
  };
  // Of the panels over the shade, the first that paints at that point; the host's own windows,
  // such as the board of notices, come and go on their own.
  const auto coverAt = [&](gui::Point at) -> const gui::Container* {
    for (auto above = std::next(top); above != natives.end(); ++above) {
      if ((*above)->IsShown() && ruz::ui::Window::OfNative(**above) && isPanel(**above) &&
          PaintsAt(**above, at)) {
        return above->get();
      }
    }
    return nullptr;
  };
  constexpr int kSteps = 4;
  constexpr double kInset = 3;
  for (auto below = natives.begin(); below != top; ++below) {
    if (!(*below)->IsShown()) continue;
    for (const Control& control : (*below)->ListControls()) {
      if (!TakesClicks(control) || control.rect.width <= 2 * kInset ||
          control.rect.height <= 2 * kInset) {
        continue;
      }
      const gui::Container* cover = nullptr;
      bool shows = false;
      for (int column = 0; column <= kSteps; ++column) {
        for (int row = 0; row <= kSteps; ++row) {
          const gui::Point at{
              control.rect.x + kInset + (control.rect.width - 2 * kInset) * column / kSteps,
              control.rect.y + kInset + (control.rect.height - 2 * kInset) * row / kSteps};
          const gui::Container* over = coverAt(at);
          if (!over) shows = true;
          if (!cover) cover = over;
        }
      }
      if (!cover || !shows) continue;
      faults.push_back(fmt::format("{} {} lies in part under {}, over the shade of {}",
                                   Called(control), Where(control.rect), nameOf(*cover),
                                   nameOf(**top)));
    }
  }
}

/// A control of a window that is no component window, such as an on-screen key of a phone, drawn
/// above a page that shades the screen: the shade dims all that lies below the page, and a key
/// that stands bright over it looks as if it answered while the page waits in front of it. What
/// stands among the dialogs, such as an on-screen keyboard that types into a dialog's field, is
/// left to the checks of the dialogs.
void AddKeysOverTheShade(gui::Screen& screen,
                         const std::vector<std::shared_ptr<app::PageWindow>>& windows,
                         std::vector<std::string>& faults) {
  const auto& natives = screen.Root().Children();
  const auto shade = std::ranges::find_if(natives, [&](const auto& native) {
    return native->IsShown() && Shades(*native, windows) && PageWindowOf(*native, windows);
  });
  if (shade == natives.end()) return;
  const std::string shading = PageWindowOf(**shade, windows)->GetPage().TemplatePath();
  for (auto above = std::next(shade); above != natives.end(); ++above) {
    if (!(*above)->IsShown() || ruz::ui::Window::OfNative(**above) ||
        (*above)->ZOrder() >= host::kDialogLayer) {
      continue;
    }
    for (const Control& control : (*above)->ListControls()) {
      if (!TakesClicks(control)) continue;
      faults.push_back(fmt::format("{} {} stands over the shade of {}", Called(control),
                                   Where(control.rect), shading));
    }
  }
}

/// A page that shades the screen and shows nothing of its own, such as an empty backdrop under a
/// dialog, while a page above it shades the screen as well: what lies below is dimmed twice.
void AddDoubledShades(gui::Screen& screen,
                      const std::vector<std::shared_ptr<app::PageWindow>>& windows,
                      std::vector<std::string>& faults) {
  const auto& natives = screen.Root().Children();
  const auto shades = [&](const gui::Container& native) {
    return native.IsShown() && Shades(native, windows) && PageWindowOf(native, windows);
  };
  for (auto below = natives.begin(); below != natives.end(); ++below) {
    if (!shades(**below) || !(*below)->ListControls().empty()) continue;
    const auto above = std::find_if(std::next(below), natives.end(),
                                    [&](const auto& native) { return shades(*native); });
    if (above == natives.end()) continue;
    faults.push_back(fmt::format("{} dims the screen below {}, which dims it again",
                                 PageWindowOf(**below, windows)->GetPage().TemplatePath(),
                                 PageWindowOf(**above, windows)->GetPage().TemplatePath()));
  }
}

/// The highest modal window shown, by its place among the screen's windows, with its name for a
/// fault; none while no dialog waits for its answer.
std::optional<std::pair<std::ptrdiff_t, std::string>> WaitingDialog(
    gui::Screen& screen, const std::vector<std::shared_ptr<app::PageWindow>>& windows) {
  const auto& natives = screen.Root().Children();
  const auto dialog = std::ranges::find_if(
      natives.rbegin(), natives.rend(),
      [](const auto& native) { return native->IsModal() && native->IsShown(); });
  if (dialog == natives.rend()) return std::nullopt;
  const app::PageWindow* page = PageWindowOf(**dialog, windows);
  return std::pair{std::distance(natives.begin(), dialog.base()) - 1,
                   page ? page->GetPage().TemplatePath() : (*dialog)->Name()};
}

/// While a dialog waits for its answer, a clickable control of a window above it, which takes the
/// input that the dialog alone should take: a page or a control opened after it, or higher.
void AddAboveDialog(gui::Screen& screen,
                    const std::vector<std::shared_ptr<app::PageWindow>>& windows,
                    std::vector<std::string>& faults) {
  const auto dialog = WaitingDialog(screen, windows);
  if (!dialog) return;
  const auto& natives = screen.Root().Children();
  for (auto above = std::next(natives.begin(), dialog->first + 1); above != natives.end();
       ++above) {
    for (const Control& control : (*above)->ListControls()) {
      if (!TakesClicks(control)) continue;
      const auto hit = screen.ContainerAt(control.rect.Center());
      if (!hit || !(*above)->Encloses(*hit)) continue;
      faults.push_back(fmt::format("{} {} takes input above the dialog {}", Called(control),
                                   Where(control.rect), dialog->second));
    }
  }
}

/// While a dialog waits for its answer, a clickable control below it, which looks as if it
/// answered, unless the dialog shades all that lies below it.
void AddBelowUnshadedDialog(gui::Screen& screen,
                            const std::vector<std::shared_ptr<app::PageWindow>>& windows,
                            std::vector<std::string>& faults) {
  const auto dialog = WaitingDialog(screen, windows);
  const auto& natives = screen.Root().Children();
  if (!dialog || Shades(**std::next(natives.begin(), dialog->first), windows)) return;
  for (auto below = natives.begin(); below != std::next(natives.begin(), dialog->first); ++below) {
    if (!(*below)->IsShown()) continue;
    for (const Control& control : (*below)->ListControls()) {
      if (!TakesClicks(control)) continue;
      faults.push_back(fmt::format("{} {} lies under {} without its shade", Called(control),
                                   Where(control.rect), dialog->second));
    }
  }
}

void AddBeyondScreen(gui::Screen& screen, std::vector<std::string>& faults) {
  constexpr double kSlack = 1;
  const gui::Rect whole = gui::Rect::At({}, screen.GetSize());
  for (const Control& control : screen.Root().ListControls()) {
    if (control.rect.IsEmpty() || Contains(whole, control.rect, kSlack)) continue;
    faults.push_back(
        fmt::format("{} {} is beyond the screen", Called(control), Where(control.rect)));
  }
}

/// A text that lies over another, so that neither reads: two of one window, or a notice over a
/// page's. A text that a window above hides or shades, by taking the presses at its middle, is not
/// looked at; the host's own windows, such as the board of notices, let the presses through and
/// paint their texts all the same.
void AddTextsOverTexts(gui::Screen& screen, std::vector<std::string>& faults) {
  constexpr double kSlack = 2;
  std::vector<Control> texts;
  for (const auto& native : screen.Root().Children()) {
    if (!native->IsShown()) continue;
    const bool own = !ruz::ui::Window::OfNative(*native);
    for (Control& control : native->ListControls()) {
      if (control.kind != Control::Kind::Text || control.rect.IsEmpty() ||
          text::Trim(control.label).empty()) {
        continue;
      }
      const auto hit = screen.ContainerAt(control.rect.Center());
      if (own || (hit && native->Encloses(*hit))) texts.push_back(std::move(control));
    }
  }
  for (std::size_t a = 0; a < texts.size(); ++a) {
    for (std::size_t b = a + 1; b < texts.size(); ++b) {
      const gui::Rect common = texts[a].rect.Intersection(texts[b].rect);
      if (common.width <= kSlack || common.height <= kSlack) continue;
      faults.push_back(fmt::format("the text \"{}\" {} and the text \"{}\" {} lie over each other",
                                   texts[a].label, Where(texts[a].rect), texts[b].label,
                                   Where(texts[b].rect)));
    }
  }
}

/// What bounds a text where it lies: `clip`, the part of the window that the hiding boxes above it
/// leave, or none below a box that scrolls (what that cuts is out of view, not cut); and `card`,
/// the box of the nearest card that holds it, which its letters must not leave (below a box that
/// scrolls, only its sides); and `control`, the
/// box of the innermost control that takes clicks around it, if any.
struct Bounds {
  std::optional<gui::Rect> clip;
  std::optional<gui::Rect> card;
  std::optional<gui::Rect> control;
};

void AddCutTexts(std::string_view window, const Element& element, const Bounds& bounds,
                 std::vector<std::string>& faults) {
  if (!element.IsExist() || !element.IsVisible()) return;
  const gui::Rect box = gui::Rect::At(element.GetWindowPos(), element.GetWindowSize());
  std::optional<gui::Rect> control = bounds.control;
  if (const auto described = element.DescribeControl(); described && IsClickable(described->kind)) {
    control = box;
  }
  if (const auto* text = dynamic_cast<const ruz::ui::Text*>(&element)) {
    const std::string whole = text->GetText();
    // A label broken into lines in a control without room for them at a usual line height is
    // squeezed, not laid out.
    constexpr double kUsualLeading = 1.4;
    const double lines = static_cast<double>(text->GetRuns().size());
    const double needed = lines * kUsualLeading * text->GetStyle().GetFontSize();
    if (lines > 1 && control && control->height < needed) {
      faults.push_back(fmt::format("{}: the label \"{}\" {} wraps in a control one line high",
                                   window, whole, Where(*control)));
    }
    for (const ruz::ui::Text::Run& run : text->GetRuns()) {
      // A line is taller than its letters; only the letters need to show.
      gui::Rect shown = run.box.Moved(element.GetWindowPos());
      const double leading = std::max(0.0, shown.height - text->GetStyle().GetFontSize()) / 2;
      shown = {shown.x, shown.y + leading, shown.width, shown.height - 2 * leading};
      const bool shortened =
          text->GetRuns().size() == 1 && run.text != whole && !run.text.ends_with("...");
      const bool clipped = bounds.clip && !Contains(*bounds.clip, shown, 1);
      if (shortened || clipped) {
        faults.push_back(fmt::format("{}: the text \"{}\" {} is cut", window, whole, Where(shown)));
        break;
      }
      if (bounds.card && !Contains(*bounds.card, shown, 1)) {
        faults.push_back(fmt::format("{}: the text \"{}\" {} sticks out of its card {}", window,
                                     whole, Where(shown), Where(*bounds.card)));
        break;
      }
    }
  }
  const ruz::ui::Layout& layout = element.GetLayout();
  const auto overflow = std::max(layout.GetOverflowX(), layout.GetOverflowY());
  Bounds inner = bounds;
  inner.control = control;
  if (IsCard(element) && element.GetParentElement()) inner.card = box;
  for (const auto& child : element.GetChildElementList()) {
    Bounds own = inner;
    if (!child->GetLayout().IsPositionElement()) {
      if (overflow == ruz::ui::Overflow::Scroll) {
        own.clip.reset();
        // Rows scrolled above or below the card are out of view; they still keep within its sides.
        if (own.card) own.card = gui::Rect{own.card->x, -1e9, own.card->width, 2e9};
      }
      if (overflow == ruz::ui::Overflow::Hidden && own.clip) own.clip = own.clip->Intersection(box);
    }
    AddCutTexts(window, *child, own, faults);
  }
}

/// In every component window on the screen: sub-pages and windows that are no page as well.
void AddCutTexts(const gui::Container& native, std::vector<std::string>& faults) {
  if (!native.IsVisible()) return;
  if (const auto window = ruz::ui::Window::OfNative(native)) {
    const auto* page = dynamic_cast<const app::PageWindow*>(window.get());
    AddCutTexts(page ? page->GetPage().TemplatePath() : native.Name(), *window,
                {.clip = gui::Rect::At({}, window->GetSize())}, faults);
  }
  for (const auto& child : native.Children()) AddCutTexts(*child, faults);
}

/// One element as its window draws it: where it shows, in window coordinates, and whether it
/// hides what was drawn beneath it there.
struct Drawn {
  Element* element;
  gui::Rect shown;
  bool paints;
};

/// Whether an element covers what lies beneath it: a card, the letters of a text, or a control
/// that draws its own box.
bool Paints(const Element& element) {
  if (IsCard(element) || dynamic_cast<const ruz::ui::Option*>(&element)) return true;
  if (const auto* text = dynamic_cast<const ruz::ui::Text*>(&element)) {
    return !text::Trim(text->GetText()).empty();
  }
  const auto control = element.DescribeControl();
  return control && control->kind != Control::Kind::Button && control->kind != Control::Kind::Text;
}

/// Where the letters of a text lie in its box; the box of any other element.
gui::Rect InkOf(const Element& element, const gui::Rect& box) {
  const auto* text = dynamic_cast<const ruz::ui::Text*>(&element);
  if (!text || text->GetRuns().empty()) return box;
  gui::Rect ink;
  for (const ruz::ui::Text::Run& run : text->GetRuns()) {
    const gui::Rect line = run.box.Moved(element.GetWindowPos());
    if (ink.IsEmpty()) {
      ink = line;
      continue;
    }
    const double left = std::min(ink.x, line.x);
    const double top = std::min(ink.y, line.y);
    ink = {left, top, std::max(ink.Right(), line.Right()) - left,
           std::max(ink.Bottom(), line.Bottom()) - top};
  }
  return ink;
}

/// The elements of a window in the order in which it draws them: the flow of a layer (the window,
/// or an element positioned "absolute" or "fixed") in render order, then the absolute layers met
/// in it, then the fixed ones, each drawn so in turn; an in-flow element is clipped by the boxes
/// around it that hide or scroll their overflow, and a positioned one escapes its parent's.
class DrawingOrder {
 public:
  explicit DrawingOrder(Element& window) : area_(gui::Rect::At({}, window.GetWindowSize())) {
    Layer(window, area_);
  }

  std::vector<Drawn> drawn;

 private:
  using Deferred = std::vector<std::pair<Element*, gui::Rect>>;

  void Layer(Element& root, const gui::Rect& clip) {
    Deferred deferred;
    Flow(root, clip, &root, deferred);
    for (const ruz::ui::Position pass : {ruz::ui::Position::Absolute, ruz::ui::Position::Fixed}) {
      for (const auto& [element, within] : deferred) {
        if (element->GetLayout().GetPositionStyle() != pass) continue;
        Layer(*element, pass == ruz::ui::Position::Fixed ? area_ : within);
      }
    }
  }

  void Flow(Element& element, const gui::Rect& clip, const Element* root, Deferred& deferred) {
    if (!element.IsExist() || !element.IsVisible()) return;
    if (&element != root && element.GetLayout().IsPositionElement()) {
      deferred.emplace_back(&element, clip);
      return;
    }
    const gui::Rect box = gui::Rect::At(element.GetWindowPos(), element.GetWindowSize());
    drawn.push_back({&element, InkOf(element, box).Intersection(clip), Paints(element)});
    const ruz::ui::Layout& layout = element.GetLayout();
    const bool clips = layout.GetOverflowX() != ruz::ui::Overflow::Visible ||
                       layout.GetOverflowY() != ruz::ui::Overflow::Visible;
    for (const ruz::ui::ElementPtr& child : element.ChildElementIterator()) {
      const bool clipped = clips && !child->GetLayout().IsPositionElement();
      Flow(*child, clipped ? clip.Intersection(box) : clip, root, deferred);
    }
  }

  const gui::Rect area_;
};

bool IsWithin(const Element* element, const Element& outer) {
  for (; element; element = element->GetParentElement()) {
    if (element == &outer) return true;
  }
  return false;
}

/// The first text that an element shows, in its first letters.
std::string ShownText(const Element& element) {
  if (!element.IsExist() || !element.IsVisible()) return {};
  if (const auto* text = dynamic_cast<const ruz::ui::Text*>(&element)) {
    std::string shown(text::Trim(text->GetText()));
    constexpr int kShort = 16;
    int letters = 0;
    const auto end = std::ranges::find_if(shown, [&](char byte) {
      return (static_cast<unsigned char>(byte) & 0xC0) != 0x80 && letters++ == kShort;
    });
    shown.erase(end, shown.end());
    return shown;
  }
  for (const auto& child : element.GetChildElementList()) {
    if (std::string shown = ShownText(*child); !shown.empty()) return shown;
  }
  return {};
}

/// An element as a fault names it: its tag, its name or id or class, and its first text.
std::string Describe(const Element& element) {
  std::string called = fmt::format("<{}>", text::ToLower(element.GetTagName()));
  for (const char* attribute : {"name", "id", "class"}) {
    if (const std::string value = element.GetAttrStringValue(attribute, ""); !value.empty()) {
      called += fmt::format(" {}=\"{}\"", attribute, value);
      break;
    }
  }
  if (const std::string shown = ShownText(element); !shown.empty()) {
    called += fmt::format(" \"{}\"", shown);
  }
  return called;
}

gui::Rect ScreenBox(const gui::Container& native, const Element& element) {
  return native.ToScreen(gui::Rect::At(element.GetWindowPos(), element.GetWindowSize()));
}

/// A control that its window draws on top, at a point of what shows of it where a press goes to
/// something else: the element that the window's hover walk finds there is neither the control nor
/// inside it, or the press does not bubble up to it. The points lie on a grid over the control.
void AddLostClicks(gui::Screen& screen, const gui::Container& native,
                   std::vector<std::string>& faults) {
  if (!native.IsVisible()) return;
  for (const auto& child : native.Children()) AddLostClicks(screen, *child, faults);
  const auto window = ruz::ui::Window::OfNative(native);
  if (!window || !native.IsShown()) return;
  const auto* page = dynamic_cast<const app::PageWindow*>(window.get());
  const std::string name = page ? page->GetPage().TemplatePath() : native.Name();

  const std::vector<Drawn> drawn = DrawingOrder(*window).drawn;
  constexpr int kSteps = 4;
  constexpr double kInset = 2;
  for (std::size_t index = 0; index < drawn.size(); ++index) {
    const auto& [control, shown, paints] = drawn[index];
    const auto described = control->DescribeControl();
    if (!described || !IsClickable(described->kind) || !described->enabled || shown.IsEmpty()) {
      continue;
    }
    // Whether the control shows at a point of the window: nothing drawn after it, but its own
    // content, hides it there, and the press there is this window's.
    const auto showsAt = [&](gui::Point at) {
      if (!shown.Contains(at)) return false;
      for (std::size_t above = index + 1; above < drawn.size(); ++above) {
        const Drawn& over = drawn[above];
        if (over.paints && over.shown.Contains(at) && !IsWithin(over.element, *control)) {
          return false;
        }
      }
      const gui::Point onScreen = native.ToScreen(gui::Rect::At(at, {})).Position();
      const auto hit = screen.ContainerAt(onScreen);
      return hit && hit.get() == &native;
    };
    // The points of a grid over the shown box where it shows, from its centre outwards.
    std::vector<gui::Point> points;
    for (int column = 0; column <= kSteps; ++column) {
      for (int row = 0; row <= kSteps; ++row) {
        const gui::Point at{shown.x + kInset + (shown.width - 2 * kInset) * column / kSteps,
                            shown.y + kInset + (shown.height - 2 * kInset) * row / kSteps};
        if (showsAt(at)) points.push_back(at);
      }
    }
    const gui::Point centre = shown.Center();
    std::ranges::sort(points, {},
                      [&](gui::Point at) { return std::hypot(at.x - centre.x, at.y - centre.y); });
    // The window measures its elements from its corner on the screen in its own, unscaled units.
    const gui::Point corner = native.ScreenRect().Position();
    for (const gui::Point at : points) {
      const gui::Point pointer{corner.x + at.x, corner.y + at.y};
      const ruz::ui::ElementPtr target = ruz::ui::HoverWalk::TargetAt(*window, pointer);
      // The press bubbles from the target outwards while the elements hold the point.
      bool reaches = false;
      for (const Element* on = target.get(); on && on->IsContainPoint(pointer) && !reaches;
           on = on->GetParentElement()) {
        reaches = on == control;
      }
      if (reaches) continue;
      const gui::Point onScreen = native.ToScreen(gui::Rect::At(at, {})).Position();
      faults.push_back(fmt::format(
          "{}: {} {} is drawn on top at ({:.0f},{:.0f}), but a press there goes to {}", name,
          Describe(*control), Where(native.ToScreen(shown)), onScreen.x, onScreen.y,
          target ? fmt::format("{} {}", Describe(*target), Where(ScreenBox(native, *target)))
                 : std::string("nothing")));
      break;
    }
  }
}

}  // namespace

std::vector<std::string> LostClicks() {
  gui::Screen& screen = Use<gui::Screen>();
  std::vector<std::string> faults;
  AddLostClicks(screen, screen.Root(), faults);
  return faults;
}

std::vector<std::string> LayoutFaults(
    const std::vector<std::shared_ptr<app::PageWindow>>& windows) {
  gui::Screen& screen = Use<gui::Screen>();
  std::vector<std::string> faults;
  AddOverlaps(screen, windows, faults);
  AddCovered(screen, windows, faults);
  AddAboveDialog(screen, windows, faults);
  AddBelowUnshadedDialog(screen, windows, faults);
  AddBeyondScreen(screen, faults);
  AddTipsCovered(screen, windows, faults);
  AddDoubledShades(screen, windows, faults);
  AddCutUnderTheShade(screen, windows, faults);
  AddKeysOverTheShade(screen, windows, faults);
  AddTextsOverTexts(screen, faults);
  AddCutTexts(screen.Root(), faults);
  AddLostClicks(screen, screen.Root(), faults);
  return faults;
}

}  // namespace tovimar::test
