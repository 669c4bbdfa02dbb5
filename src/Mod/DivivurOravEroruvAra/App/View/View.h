#pragma once

#include <memory>
#include <string>

#include "host/ui/Page.h"

namespace tovimar::ruz::view {

/// Base of a window that shows one page. Its requests go through WevoraApi.
class View {
 public:
  virtual ~View() = default;

  /// A draggable window in the middle of the screen, which a second Show closes again. Its template
  /// finds the title under `title`.
  static host::PageParams Window(std::string url, std::string name, double width, double height);

  void Show(host::PageParams window, const std::string& title);
  bool IsShow() const { return page_ != nullptr; }
  void Close() const;
  void Refresh(Duration delta = 10ms) const;

  /// Null while the window is closed.
  const std::shared_ptr<host::Page>& GetPage() const { return page_; }
  void SetPage(std::shared_ptr<host::Page> page);
  static bool IsSignedIn();

 protected:
  /// When the page has been made, and after each refresh.
  virtual void OnCreate() {}

 private:
  std::shared_ptr<host::Page> page_;
  Lifetime showing_;
};

}  // namespace tovimar::ruz::view
