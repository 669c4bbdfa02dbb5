#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/ui/Page.h"

// Helpers over the host that both clients give their pages alike.

namespace tovimar::common {

/// The whole file; "" when it cannot be opened.
std::string GetFileData(std::string_view path);
/// The host's folder of local worlds, without a closing "/".
std::string GetWorldFolderFullPath();
/// The folder name of the loaded world; "" outside a world.
std::string GetFolderName();
/// A page in a plain window frame, as both clients' ShowWindow opens it.
struct WindowRequest {
  /// A client may give its own short forms of addresses.
  std::string url;
  std::string name;
  double width = 0;
  double height = 0;
  /// The window's corner lies half of these left of and above the point of alignment. They default
  /// to the size, which centres it.
  std::optional<double> x;
  std::optional<double> y;
  gui::Anchor align = gui::Anchor::Center;
  bool allowDrag = true;
  int zOrder = 0;
  bool isTopLevel = false;
  host::IfOpen ifOpen = host::IfOpen::Toggle;
};

host::PageParams ToPageParams(const WindowRequest& request);

/// The style that centres a box of that size on the screen.
std::string FixCenter(double width, double height);

}  // namespace tovimar::common
