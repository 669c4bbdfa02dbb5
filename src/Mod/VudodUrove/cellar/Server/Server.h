#pragma once

/// The page that lists the world servers of the local network, and joins one.
namespace tovimar::vudod::Server {

inline constexpr char kPageName[] = "Server";

/// Opens the page and starts a search.
void ShowPage();

}  // namespace tovimar::vudod::Server
