#include "host/ui/KeyBindings.h"

#include <algorithm>
#include <ranges>

#include "engine/gui/Screen.h"
#include "host/core/Filters.h"
#include "host/core/ModManager.h"
#include "host/ui/CommandLine.h"
#include "host/ui/DesktopMenu.h"
#include "host/ui/HostPages.h"
#include "host/ui/PageManager.h"
#include "host/world/Game.h"

namespace tovimar::host {
namespace {

bool IsTakenByFilter(const gui::KeyEvent& event) {
  const auto accepted = std::make_shared<bool>(false);
  ApplyFilters("KeyPressEvent",
               {true, Record{{"keyname", gui::KeyName(event.key)},
                             {"ctrl_pressed", event.modifiers.control},
                             {"shift_pressed", event.modifiers.shift},
                             {"alt_pressed", event.modifiers.alt},
                             {"accept", MakeFunction([accepted] { *accepted = true; })}}});
  return *accepted;
}

/// Whether a text field has the keyboard: what is typed there is the user's text, not a key of
/// the world, and no key lock applies to it.
bool IsTyping() {
  const auto focused = Use<gui::Screen>().Focused();
  return focused && focused->AcceptsText();
}

enum class Escape { Left, Held, Passed };

/// Closes the topmost window under `parent` that Esc leaves, the windows inside each before it.
/// A window that holds what lies below it, a modal one or one that takes the presses over the whole
/// screen, holds Esc too: nothing under its shade is closed, where the person cannot see it go.
Escape LeaveTopmostByEscape(const gui::Container& parent) {
  // Closing one changes the list.
  const auto children = parent.Children();
  for (auto child = children.rbegin(); child != children.rend(); ++child) {
    if (!(*child)->IsVisible()) continue;
    if (const Escape inside = LeaveTopmostByEscape(**child); inside != Escape::Passed) {
      return inside;
    }
    if ((*child)->LeaveByEscape()) return Escape::Left;
    if ((*child)->IsModal() || (*child)->TakesPressesBeyond()) return Escape::Held;
  }
  return Escape::Passed;
}

void OnEscape() {
  // The windows on the screen, a host page or another's, from the topmost down; then the pages
  // that are not drawn yet. Where a dialog without a way out by Esc stands in front, the menu
  // opens over it, or closes when it is that dialog.
  const Escape onScreen = LeaveTopmostByEscape(Use<gui::Screen>().Root());
  if (onScreen == Escape::Left) return;
  const auto& pages = Use<PageManager>().Pages();
  for (auto page = pages.rbegin(); onScreen == Escape::Passed && page != pages.rend(); ++page) {
    if ((*page)->Params().enableEscKey) return (*page)->CloseWindow();
  }
  if (!ApplyFilters("EscFramePage.ShowPage", {false}).IsTruthy()) DesktopMenuPage::ToggleMenu();
}

}  // namespace

bool IsShaded() {
  gui::Screen& screen = Use<gui::Screen>();
  const gui::Rect whole = gui::Rect::At({}, screen.GetSize());
  return std::ranges::any_of(screen.Root().Children(), [&](const auto& window) {
    if (!window->IsShown()) return false;
    if (window->TakesPressesBeyond()) return true;
    // A window as large as the screen, such as an editor of its own, hides the world as a shade
    // does, unless the mouse passes through it to the world.
    return !window->IsClickThrough() && !whole.IsEmpty() &&
           window->ScreenRect().Intersection(whole) == whole;
  });
}

void FilterKey(gui::KeyEvent& event) {
  if ((event.type == gui::KeyEvent::Type::Press && !IsTyping() && IsTakenByFilter(event)) ||
      Use<ModManager>().Offer([&](ModBase& mod) { return mod.HandleKeyEvent(event); })) {
    event.Accept();
  }
}

void HandleKeyBinding(gui::KeyEvent& event) {
  if (event.type != gui::KeyEvent::Type::Press || event.repeat) return;
  const gui::KeyChord chord{event.key, event.modifiers};
  if (chord == gui::KeyChord{gui::Key::Slash}) {
    if (IsShaded()) return event.Accept();
    // Posted, so that the slash itself is not typed into the field. A client that takes the
    // global slash opens its own command line, its chat line with "/", when it has one.
    const bool taken = ApplyFilters("HandleGlobalKeyBySLASH", {false}).IsTruthy();
    Post([taken] {
      if (!taken || !ApplyFilters("ChatCommandLine.Show", {false}).IsTruthy()) CommandLine::Show();
    });
  } else if (chord == gui::KeyChord{gui::Key::Escape}) {
    OnEscape();
  } else if (chord == gui::KeyChord{gui::Key::S, {.control = true}}) {
    CommandLine::Run("/save");
  } else if (chord == gui::KeyChord{gui::Key::E} && Use<Game>().IsStarted()) {
    // The bag closes by its key; it opens only where it is not covered.
    if (!IsShaded() || FindPage(InventoryPage::kPageName)) InventoryPage::ShowPage();
  } else {
    return;
  }
  event.Accept();
}

}  // namespace tovimar::host
