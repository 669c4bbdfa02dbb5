#pragma once

#include <string_view>

#include "engine/gui/Color.h"

namespace tovimar::host {

/// What every edit box of the page framework draws alike, for the whole state:
/// `Use<EditBoxStyle>()`. A page that needs another placeholder colour sets it while it is open
/// and puts the default back when it closes.
struct EditBoxStyle {
  static constexpr gui::Color kDefaultPlaceholder = gui::Color::Rgb(0xa8a8a8);

  /// Behind the line of a text area that holds the cursor, while the area has the focus.
  static constexpr gui::Color kDefaultCurrentLine = gui::Color::Rgb(0xe5ebf1, 0xe0);

  gui::Color placeholder = kDefaultPlaceholder;
  gui::Color currentLine = kDefaultCurrentLine;

  /// A colour as a style writes it ("#ffffff"); an unreadable one leaves the colour as it was.
  void SetPlaceholderColour(std::string_view colour) {
    if (const auto parsed = gui::Color::Parse(colour)) placeholder = *parsed;
  }
  void SetCurrentLineColour(std::string_view colour) {
    if (const auto parsed = gui::Color::Parse(colour)) currentLine = *parsed;
  }
};

}  // namespace tovimar::host
