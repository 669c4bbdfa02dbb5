/*
 * Turns the text of an input line into rows of matching commands and keeps one help window in step
 * with it. HandlerKeyUp drives the cycle: Lines picks at most RowCount rows, an empty result
 * closes the window, and otherwise the window is found by name or opened through the caller.
 */
#include "host/ui/CommandHelpPage.h"

#include "engine/core/Text.h"
#include "engine/runtime/Environment.h"
#include "host/core/CommandManager.h"
#include "host/ui/Page.h"
#include "host/ui/PageManager.h"

namespace tovimar::host::CommandHelpPage {

std::size_t RowCount() {
  const Environment& environment = GetEnvironment();
  const bool touch = environment.IsPhone() || environment.Setting("touch").value_or("") == "true";
  return touch ? 8 : 10;
}

std::vector<std::string> Lines(std::string_view text, std::size_t rows) {
  if (!text.starts_with('/')) return {};
  const std::string_view typed = text.substr(1, text.find_first_of(" \t") - 1);
  // True once a space or tab follows the name. "/help" gives 4 + 1 < 5, false, so prefixes match;
  // "/help " gives 5 < 6, so only the exact name does.
  const bool whole = typed.size() + 1 < text.size();
  std::vector<std::string> lines;
  for (const auto& [name, command] : Use<CommandManager>().Commands()) {
    if (lines.size() >= rows) break;
    if (whole ? name != typed : !name.starts_with(typed)) continue;
    lines.push_back(command->quickRef.empty() ? "/" + name : command->quickRef);
  }
  return lines;
}

void HandlerKeyUp(std::string_view text,
                  const std::function<std::shared_ptr<Page>(std::size_t rows)>& open) {
  const std::vector<std::string> lines = Lines(text, RowCount());
  if (lines.empty()) return Close();
  List rows;
  for (const std::string& line : lines) rows.emplace_back(Record{{"text", line}});
  std::shared_ptr<Page> page = FindPage(kPageName);
  // The window is as tall as its rows.
  if (page && page->GetValue("commands").Items().size() != rows.size()) {
    page->CloseWindow();
    page = nullptr;
  }
  if (!page) page = open(rows.size());
  if (page) page->SetValue("commands", std::move(rows));
}

void Close() { ClosePage(kPageName); }

}  // namespace tovimar::host::CommandHelpPage
