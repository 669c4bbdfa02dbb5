#pragma once

#include <optional>
#include <string>

#include "engine/core/Callback.h"

/// Asks for the name of an STL file, and what to do with the file once it is saved.
namespace tovimar::stl::SaveSTLDialog {

inline constexpr char kPageName[] = "SaveSTLDialog.ShowPage";
inline constexpr int kUnitMaxValue = 10000;

struct Choice {
  std::string filename;
  /// The length of a block in the file.
  double unit = 1;
  bool upload = false;
};

struct Options {
  std::string text;
  std::string defaultText;
  /// These three are for the file dialog behind the browse button.
  std::string title;
  std::string filterName;
  bool isSaveMode = false;
};

/// `onClose` gets nothing unless the dialog was closed by saving.
void ShowPage(const Options& options, Callback<const std::optional<Choice>&> onClose);

}  // namespace tovimar::stl::SaveSTLDialog
