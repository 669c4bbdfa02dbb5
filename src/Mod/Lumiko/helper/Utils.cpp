#include "Mod/Lumiko/helper/Utils.h"

#include "Mod/Lumiko/store/Store.h"
#include "host/core/Translation.h"
#include "host/ui/EditBoxStyle.h"
#include "host/ui/PageManager.h"

namespace tovimar::lumiko::Utils {

std::shared_ptr<host::Page> ShowWindow(const common::WindowRequest& request) {
  auto page = host::ShowPage(common::ToPageParams(request));
  if (!page) return page;
  const std::string key = "page/" + request.name;
  page->WhileOpen().Keep(page->closed.Connect([key] {
    if (Store* store = FindModule<Store>()) store->Remove(key);
  }));
  return page;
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
