#include "host/ui/Browser.h"

#include <utility>

#include "host/core/Shell.h"

namespace tovimar::host {

bool Browser::Load(Page& page, std::string_view control, const std::string& address) {
  std::erase_if(pages_,
                [&](const auto& known) { return known.expired() || known.lock().get() == &page; });
  pages_.push_back(page.weak_from_this());
  page.SetValue(control, address);
  return Use<Shell>().OpenUrl(address, true);
}

void Browser::CloseAll() {
  for (const auto& known : std::exchange(pages_, {})) {
    if (const auto page = known.lock()) page->CloseWindow();
  }
}

}  // namespace tovimar::host
