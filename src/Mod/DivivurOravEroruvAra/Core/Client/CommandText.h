#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

// Reading the text of a /ruz command.
namespace tovimar::ruz {

struct ParsedOption {
  /// Without its dash.
  std::optional<std::string> option;
  std::string rest;
};

/// An option is "-" and at least two characters, the first a letter, a digit or "_".
ParsedOption ParseOption(std::string_view text);

struct ParsedOptions {
  /// "-a" and "-a=true" give true, "-a=false" gives false, and any other value is a text.
  Record options;
  std::string rest;
};

ParsedOptions ParseOptions(std::string_view text);

/// Whether a command line may be passed between players. Both ends ask.
bool IsRelayable(std::string_view command);

// The forms in which a command line and an option record are logged or shown.
std::string MaskPasswordOption(std::string_view text);
Record MaskPassword(Record options);

}  // namespace tovimar::ruz
