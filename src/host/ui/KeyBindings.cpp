#include "host/ui/KeyBindings.h"

#include <ranges>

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

void OnEscape() {
  const auto& pages = Use<PageManager>().Pages();
  for (auto page = pages.rbegin(); page != pages.rend(); ++page) {
    if ((*page)->Params().enableEscKey) return (*page)->CloseWindow();
  }
  if (!ApplyFilters("EscFramePage.ShowPage", {false}).IsTruthy()) DesktopMenuPage::ToggleMenu();
}

}  // namespace

void FilterKey(gui::KeyEvent& event) {
  if ((event.type == gui::KeyEvent::Type::Press && IsTakenByFilter(event)) ||
      Use<ModManager>().Offer([&](ModBase& mod) { return mod.HandleKeyEvent(event); })) {
    event.Accept();
  }
}

void HandleKeyBinding(gui::KeyEvent& event) {
  if (event.type != gui::KeyEvent::Type::Press || event.repeat) return;
  const gui::KeyChord chord{event.key, event.modifiers};
  if (chord == gui::KeyChord{gui::Key::Slash}) {
    // Posted, so that the slash itself is not typed into the field.
    if (!ApplyFilters("HandleGlobalKeyBySLASH", {false}).IsTruthy()) Post(CommandLine::Show);
  } else if (chord == gui::KeyChord{gui::Key::Escape}) {
    OnEscape();
  } else if (chord == gui::KeyChord{gui::Key::S, {.control = true}}) {
    CommandLine::Run("/save");
  } else if (chord == gui::KeyChord{gui::Key::E} && Use<Game>().IsStarted()) {
    InventoryPage::ShowPage();
  } else {
    return;
  }
  event.Accept();
}

}  // namespace tovimar::host
