#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tovimar::host {
class Page;
}

/// The list of slash commands that opens beside an input line while a command is typed into it:
/// each row is a command whose name begins as the typed one does, with its usage.
namespace tovimar::host::CommandHelpPage {

inline constexpr char kUrl[] = "host/CommandHelpPage.html";
inline constexpr char kPageName[] = "CommandHelpPage";

/// Eight rows on a touch screen, ten with a keyboard and mouse.
std::size_t RowCount();
/// The usage of each command that the text names or begins to name, in name order, at most
/// `rows`; none for a text that does not begin with "/".
std::vector<std::string> Lines(std::string_view text, std::size_t rows);

/// After a key in an input line: shows the help for `text` in the window that `open` makes for
/// that many rows (the caller places it beside its line); closes it when there is none.
void HandlerKeyUp(std::string_view text,
                  const std::function<std::shared_ptr<Page>(std::size_t rows)>& open);
void Close();

}  // namespace tovimar::host::CommandHelpPage
