#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "host/ui/Page.h"

namespace tovimar::host {

/// The dialogs, the exit question and the guides stand from here up, over every page.
inline constexpr int kDialogLayer = 1000;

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
  /// Runs `open`, and raises the pages that it shows by as much as it takes for the first of them
  /// to stand at `floor` at least, and with them the pages that their handlers open in turn, so
  /// that their order among themselves stays: what a menu over an open page leads to stands above
  /// that page too. The dialog layer keeps its place.
  void OpenAbove(int floor, const std::function<void()>& open);

  /// How far the pages shown now are raised: what a request's answer opens is raised as far as
  /// what was shown when it was asked.
  int Lift() const { return lift_; }
  /// The z-order at which a window that asks for `zOrder` stands when it is shown now, raised as
  /// a page would be: for the windows that are no pages, such as the UI framework's.
  int Raise(int zOrder);

  /// While a page's handler runs, the pages that it shows are raised as far as that page was.
  class Handling {
   public:
    explicit Handling(int lift);
    ~Handling();
    Handling(const Handling&) = delete;
    Handling& operator=(const Handling&) = delete;

   private:
    int saved_;
  };

  /// For the renderer. The controller has not filled the page yet.
  Signal<const std::shared_ptr<Page>&> opened;

 private:
  std::vector<std::shared_ptr<Page>> pages_;
  std::optional<int> floor_;
  /// For the pages shown now.
  int lift_ = 0;
  Lifetime lifetime_;
};

// The current state's windows.
std::shared_ptr<Page> ShowPage(PageParams params);
std::shared_ptr<Page> FindPage(std::string_view name);
/// False when no such window is open.
bool ClosePage(std::string_view name);

}  // namespace tovimar::host
