#include "host/online/WvUserTag.h"

#include <fmt/format.h>

namespace tovimar::host {

std::string WvUserTag::GetVask(const Record& profile) {
  constexpr std::pair<const char*, const char*> kBadges[] = {
      {"vip", "VIP"}, {"tLevel", "教师"}, {"student", "学生"}};
  std::string markup;
  for (const auto& [field, label] : kBadges) {
    if (profile[field] == true || profile[field].ToNumber() > 0) {
      markup += fmt::format(R"(<span class="{}">{}</span>)", field, label);
    }
  }
  return markup;
}

}  // namespace tovimar::host
