#pragma once

#include <functional>
#include <string>

/// Asks for the name of a file in the open world. The page has the values `title`, `prompt` and
/// `text`, and the handlers `save` and `browse`.
namespace tovimar::host::SaveFileDialog {

inline constexpr char kPageName[] = "SaveFileDialog";

struct Options {
  std::string prompt;
  std::string defaultText;
  std::string title;
  /// See OpenFileDialog::GetFilters.
  std::string filterName;
};

/// Cancelling calls nothing.
void ShowPage(const Options& options, std::function<void(const std::string&)> onSave);

}  // namespace tovimar::host::SaveFileDialog
