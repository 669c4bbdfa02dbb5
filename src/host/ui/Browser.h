#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/ui/Page.h"

namespace tovimar::host {

/// The browser controls of pages: `Use<Browser>()`. The host embeds no browser, so what a control
/// loads opens in the system's, and the page's value of the control's name holds the address.
class Browser {
 public:
  /// False when the system's browser was not asked or could not be started; the page then says so
  /// itself, so no notice is shown.
  bool Load(Page& page, std::string_view control, const std::string& address);
  /// Closes every page that has loaded something.
  void CloseAll();

 private:
  std::vector<std::weak_ptr<Page>> pages_;
};

}  // namespace tovimar::host
