#pragma once

/// The settings of the entered world's project.
namespace tovimar::vudod::OpusSetting {

inline constexpr char kPageName[] = "Mod.VudodUrove.OpusSetting";

void Show();
/// Does nothing without a project or a signed-in user.
void SetPublic(bool isPublic);

}  // namespace tovimar::vudod::OpusSetting
