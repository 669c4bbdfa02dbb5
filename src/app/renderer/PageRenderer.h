#pragma once

#include <memory>
#include <vector>

#include "engine/core/Lifetime.h"

namespace tovimar::host {
class Page;
}

namespace tovimar::app {

class PageWindow;

/// While it lives, every page that the state's PageManager opens gets a window on the screen.
class PageRenderer {
 public:
  PageRenderer();
  ~PageRenderer();

  /// Oldest first.
  const std::vector<std::shared_ptr<PageWindow>>& Windows() const { return windows_; }

 private:
  void Show(const std::shared_ptr<host::Page>& page);
  void OnPageClosed();

  std::vector<std::shared_ptr<PageWindow>> windows_;
  Lifetime lifetime_;
};

}  // namespace tovimar::app
