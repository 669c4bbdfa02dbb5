#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"

/// The text that the program puts into Markdown pages. A page belongs to its user, apart from one
/// marked block that the program may rewrite.
namespace tovimar::vudod::WevoraGen {

/// What a world without a README.md gets; "" when the template cannot be read.
std::string GetReadmeFile();

/// Appends a block's begin marker, text and end marker. Gives the text's position, counted from 1.
std::size_t InjectContent(std::vector<std::string>& pieces, std::string_view text = {});
/// What lies between the markers; absent when the page has no complete block.
std::optional<std::string> GetContent(std::string_view page);

struct SplitPage {
  std::vector<std::string> pieces;
  /// Of the block's text, counted from 1.
  std::size_t position = 0;
};

/// The page with an empty block in place of its first one, or else in front of it.
SplitPage GetAutoGenContent(std::string_view page);
std::string SetAutoGenContent(std::string_view page, std::string_view text);

/// A fenced block that names a command and holds its arguments as JSON.
std::string setCommand(std::string_view name, const std::optional<Record>& arguments);
/// The arguments back; empty when they are not a JSON record.
Record getCommand(std::string_view name, std::string_view text);

/// Each value is written as it is.
struct WorldCard {
  std::string preview;
  std::string worldName;
  std::string author;
  std::string version;
  std::string updateTime;
  std::string size;
  std::string download;
};

std::string GetTovimarCommand(const WorldCard& card);

}  // namespace tovimar::vudod::WevoraGen
