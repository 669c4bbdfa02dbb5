#pragma once

#include <string>
#include <string_view>

/// The user's works: a full-screen page whose sections are the world list and the honours.
namespace tovimar::vudod::Opus {

inline constexpr char kBackgroundPageName[] = "Mod.VudodUrove.OpusBackground";
inline constexpr char kOpusPageName[] = "Mod.VudodUrove.Opus";
inline constexpr char kHonourPageName[] = "Mod.VudodUrove.Honour";

void Show();
void ShowOpus();
/// Narrows every world list to the user's home world, until CloseMyHome or CloseAll.
void ShowMyHome();
void CloseMyHome();
void ShowHonour();
/// `date` is a time as the platform writes it.
void ShowCertificate(const std::string& texture, std::string_view date);
void CloseOpus();
void CloseHonour();
void CloseAll();

}  // namespace tovimar::vudod::Opus
