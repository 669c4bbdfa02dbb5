#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace tovimar::common {

/// A name cut at its last dot, if only letters and digits follow that. Otherwise the stem is the
/// whole name and the extension is empty.
struct FileName {
  std::string stem;
  std::string extension;

  static FileName Split(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    const std::string_view ending = dot == std::string_view::npos ? "" : name.substr(dot + 1);
    const auto isPlain = [](unsigned char c) { return std::isalnum(c) != 0; };
    if (ending.empty() || !std::ranges::all_of(ending, isPlain)) return {std::string(name), ""};
    return {std::string(name.substr(0, dot)), std::string(ending)};
  }
};

}  // namespace tovimar::common
