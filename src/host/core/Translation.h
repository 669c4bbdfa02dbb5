#pragma once

#include <string>
#include <string_view>

#include <fmt/core.h>

#include "engine/core/Text.h"

namespace tovimar::host {

/// Shown texts are written in Chinese and are their own keys. The setting `lang` names another
/// language, whose table is assets/languages/<lang>.json; what that lacks is shown as written.
class Translation {
 public:
  static constexpr std::string_view kChinese = "zhCN";
  static constexpr std::string_view kEnglish = "enUS";

  Translation();

  const std::string& GetCurrentLanguage() const { return language_; }
  std::string Translate(std::string_view text) const;
  std::string Format(std::string_view pattern, fmt::format_args arguments) const;

 private:
  std::string language_;
  StringMap<std::string> table_;
};

std::string L(std::string_view text);
std::string TranslateAndFormat(fmt::string_view pattern, fmt::format_args arguments);

/// Translates the pattern, then fills its "{}".
template <typename First, typename... Rest>
std::string L(fmt::format_string<First, Rest...> pattern, First&& first, Rest&&... rest) {
  return TranslateAndFormat(pattern, fmt::make_format_args(first, rest...));
}

}  // namespace tovimar::host

namespace tovimar {
using host::L;
}
