#pragma once

#include <memory>
#include <string>

#include "common/helper/Host.h"
#include "host/ui/Page.h"

namespace tovimar::vudod::Utils {

/// "(ws)Name" in `url` stands for "Mod/VudodUrove/cellar/Name/Name.html", "(ws)a/b.html" for that
/// file in the same folder, and "(ep)" likewise for the explorer's "Mod/VuvuzuzuRer/components/".
using common::WindowRequest;

/// Opens a page, in its English variant if there is one and the user reads English. While it is
/// open the store holds it under "page/" and its name. Null when it toggled an open window away.
std::shared_ptr<host::Page> ShowWindow(const WindowRequest& request);
/// The same with the host's own parameters.
std::shared_ptr<host::Page> ShowPage(host::PageParams params);
/// Puts a page into the store under "page/" and `name` until it closes.
void KeepInStore(const std::shared_ptr<host::Page>& page, std::string_view name);

// Offered here to this module's callers. NOLINTBEGIN(misc-unused-using-decls)
using common::FixCenter;
// NOLINTEND(misc-unused-using-decls)

/// Opens a page of the platform's web site (an address, or a path of the site) in the system's
/// browser, signed in. Does nothing when nobody is signed in.
void OpenWevoraUrlByToken(std::string url);

}  // namespace tovimar::vudod::Utils
