/*
 * Opens a page with one field, takes the line when "run" fires and hands it to the command
 * manager, turning a failed result into a red notice.
 */
#include "host/ui/CommandLine.h"

#include "host/core/CommandManager.h"
#include "host/core/GameLogic.h"
#include "host/ui/PageManager.h"

namespace tovimar::host::CommandLine {

void Show() {
  const auto page = ShowPage({.url = "host/CommandLine.html",
                              .name = kPageName,
                              .align = gui::Anchor::CenterBottom,
                              .rect = {0, -110, 640, 56},
                              .zOrder = 900,
                              .enableEscKey = true});
  page->Focus("command");
  page->SetDefaultButton("run");
  page->On("run", [page] {
    // The text is taken before the window closes, because Run needs it afterwards; a blank line
    // just closes the window.
    const std::string line = page->GetText("command");
    page->CloseWindow();
    if (!text::Trim(line).empty()) Run(line);
  });
}

void Run(std::string_view line) {
  const Result<> result = Use<CommandManager>().RunTyped(line);
  if (!result) GameLogic::AddBBS(result.Message(), 5s, kNoticeRed);
}

}  // namespace tovimar::host::CommandLine
