#pragma once

#include <string>

/// Tells the user that a newer version of the application exists.
namespace tovimar::vudod::ClientUpdateDialog {

inline constexpr char kPageName[] = "Mod.VudodUrove.ClientUpdateDialog";

/// The template sees these as values of the same names, and calls `download` or `close`.
struct Versions {
  std::string latestVersion;
  std::string curVersion;
  std::string curGame;
};

void Show(const Versions& versions);

}  // namespace tovimar::vudod::ClientUpdateDialog
