#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fs/Paths.h"

namespace tovimar::host {

class Page;

struct FileType {
  std::string label;
  /// Such as "*.png;*.jpg".
  std::string patterns;
};

/// Lets the person walk through folders and choose a file. The page has the values `title`,
/// `folder`, `entries` (rows of `name` and `isFolder`), `types`, `chosenType`, `filename` and
/// `error`, `prompt` and `extraText`, and the handlers `up`, `pick(name)`, `filter(number)`,
/// `accept` and `extra`.
namespace OpenFileDialog {

inline constexpr char kPageName[] = "OpenFileDialog";

struct Options {
  std::string title;
  /// Without any, every file is shown.
  std::vector<FileType> filters;
  /// The file need not exist.
  bool isSaveMode = false;
  /// Over the name's field, in place of "文件名".
  std::string prompt;
  /// What the name's field starts with.
  std::string defaultText;
  /// A further button beside 确定, which closes the dialog and gets the name as typed.
  struct Button {
    std::string text;
    std::function<void(const std::string& name)> onClick;
  };
  std::optional<Button> extraButton;
};

/// The types for "model", "bmax", "x", "audio" or "texture"; none for any other name.
std::vector<FileType> GetFilters(std::string_view filterName);

/// Starts in the open world's folder, else in the data folder. Cancelling calls nothing.
void ShowPage(Options options, std::function<void(const fs::Path&)> onChosen);
/// Puts the chosen file's name within the world into a field of `page`. A file outside the world
/// changes nothing.
void BrowseWorld(Options options, const std::shared_ptr<Page>& page, std::string field);

}  // namespace OpenFileDialog

}  // namespace tovimar::host
