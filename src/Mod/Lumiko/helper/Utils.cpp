#include "Mod/Lumiko/helper/Utils.h"

#include <ctime>
#include <regex>

#include "Mod/Lumiko/store/Store.h"
#include "engine/core/Text.h"
#include "engine/runtime/Time.h"
#include "host/core/Notices.h"
#include "host/core/Translation.h"
#include "host/ui/EditBoxStyle.h"
#include "host/ui/PageManager.h"

namespace tovimar::lumiko::Utils {

void Toast(std::string text, std::string color) {
  using namespace std::chrono_literals;
  Use<host::Notices>().Show(
      {.id = "CodeGlobals", .text = std::move(text), .duration = 3s, .color = std::move(color)});
}

std::shared_ptr<host::Page> ShowWindow(const common::WindowRequest& request) {
  auto page = host::ShowPage(common::ToPageParams(request));
  if (!page) return page;
  const std::string key = "page/" + request.name;
  page->WhileOpen().Keep(page->closed.Connect([key] {
    if (Store* store = FindModule<Store>()) store->Remove(key);
  }));
  return page;
}

std::optional<std::int64_t> ReadDateTime(std::string_view text) {
  static const std::regex kTime(R"((\d+)-(\d+)-(\d+)\s*(\d+):(\d+):(\d+))");
  std::cmatch match;
  if (!std::regex_search(text.begin(), text.end(), match, kTime)) return std::nullopt;
  const auto part = [&](std::size_t i) {
    return static_cast<int>(text::ParseInteger(match[i].str()).value_or(0));
  };
  std::tm local{};
  local.tm_year = part(1) - 1900;
  local.tm_mon = part(2) - 1;
  local.tm_mday = part(3);
  local.tm_hour = part(4);
  local.tm_min = part(5);
  local.tm_sec = part(6);
  local.tm_isdst = -1;
  return FromLocalTime(local);
}

void SetPlaceholderColour(std::string_view colour) {
  Use<host::EditBoxStyle>().SetPlaceholderColour(colour);
}

std::string FormatFileSize(const Value& size, std::optional<std::string_view> unit) {
  if (unit && unit != "KB") return "0";
  return common::FormatFileSize(size.ToNumber(), unit ? common::SizeUnit::KB : common::SizeUnit::M);
}

bool IsEnglish() {
  return Use<host::Translation>().GetCurrentLanguage() == host::Translation::kEnglish;
}

}  // namespace tovimar::lumiko::Utils
