#include "Mod/Lumiko/helper/Utils.h"

#include "Mod/Lumiko/store/Store.h"
#include "host/core/Translation.h"
#include "host/ui/PageManager.h"

namespace tovimar::lumiko::Utils {

std::shared_ptr<host::Page> ShowWindow(const WindowSettings& settings) {
  auto page = host::ShowPage(
      {.url = settings.url,
       .name = settings.name,
       .align = settings.align,
       .rect = {-settings.x.value_or(settings.width) / 2, -settings.y.value_or(settings.height) / 2,
                settings.width, settings.height},
       .zOrder = settings.zorder,
       .allowDrag = settings.allowDrag,
       .ifOpen = host::IfOpen::Toggle});
  if (!page) return page;
  const std::string key = "page/" + settings.name;
  page->WhileOpen().Keep(page->closed.Connect([key] {
    if (Store* store = FindModule<Store>()) store->Remove(key);
  }));
  return page;
}

std::string FormatFileSize(const Value& size, std::optional<std::string_view> unit) {
  if (unit && unit != "KB") return "0";
  return common::FormatFileSize(size.ToNumber(), unit ? common::SizeUnit::KB : common::SizeUnit::M);
}

bool IsEnglish() {
  return Use<host::Translation>().GetCurrentLanguage() == host::Translation::kEnglish;
}

}  // namespace tovimar::lumiko::Utils
