#pragma once

#include <string>

#include "engine/core/Callback.h"
#include "engine/core/Subscription.h"

namespace tovimar::vudod {

/// Captures a panorama around the player, adds it to the entered world's project and shares it:
/// `Use<Panorama>()`.
class Panorama {
 public:
  static constexpr char kCreatePageName[] = "Mod.VudodUrove.Panorama.Create";
  static constexpr char kPreviewPageName[] = "Mod.VudodUrove.Panorama.Preview";
  static constexpr char kSharePageName[] = "Mod.VudodUrove.Panorama.Share";

  /// The capture page for the owner; unless `force`, the share page when there is a panorama.
  static void ShowCreate(bool force = false);
  void StartShooting();
  /// Tells the user why, when it fails. False, and no answer, without a project.
  static bool UploadPanoramaPhoto(Callback<bool> done);
  static void ShowPreview();
  static void ShowShare(bool withOwnersButtons);

 private:
  void FinishShooting();

  Subscription afterGeneratePanorama_;
};

}  // namespace tovimar::vudod
