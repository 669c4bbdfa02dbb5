#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "host/ui/Page.h"

namespace tovimar::host {

/// Owns the open windows.
class PageManager {
 public:
  /// Null when it toggled an open window away instead.
  std::shared_ptr<Page> Show(PageParams params);
  /// The newest open window of that name.
  std::shared_ptr<Page> Find(std::string_view name) const;
  /// Oldest first.
  const std::vector<std::shared_ptr<Page>>& Pages() const { return pages_; }
  void CloseAll();

  /// For the renderer. The controller has not filled the page yet.
  Signal<const std::shared_ptr<Page>&> opened;

 private:
  std::vector<std::shared_ptr<Page>> pages_;
  Lifetime lifetime_;
};

// The current state's windows.
std::shared_ptr<Page> ShowPage(PageParams params);
std::shared_ptr<Page> FindPage(std::string_view name);
/// False when no such window is open.
bool ClosePage(std::string_view name);

}  // namespace tovimar::host
