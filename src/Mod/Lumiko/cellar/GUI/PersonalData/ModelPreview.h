#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/runtime/Timer.h"

namespace tovimar::host {
class Page;
}

namespace tovimar::lumiko {

/// The turning 3D model of the personal-centre pages (pets, skins, the older avatar chooser): one
/// `<canvas3d>` of a page, reached through page values named after its node ("PetPreview" gives
/// "PetPreview_assetfile", "PetPreview_skin", "PetPreview_texture", "PetPreview_scaling",
/// "PetPreview_facing" and "PetPreview_LookAtHeight"), and the page value "PolyCount" once the
/// engine has read the model. Each controller owns one, with its own retry timer.
class ModelPreview {
 public:
  /// How often, and how far apart, a model that is still loading is looked at.
  static constexpr int kTries = 5;
  static constexpr auto kRetry = std::chrono::milliseconds(500);
  /// Towards the camera.
  static constexpr double kFacing = 1.57;
  /// The host's skin that a model which takes one wears in the preview.
  static constexpr int kPreviewSkin = 12;

  explicit ModelPreview(std::string node) : node_(std::move(node)) {}

  const std::string& Node() const { return node_; }

  /// Shows the model that `filename` names, as a character at the origin facing the camera, at
  /// `scale`, and waits for its polygon count. Gives the model file, or nothing when the host
  /// knows no such model; then the preview stays as it was.
  std::optional<std::string> LoadAsset(const std::shared_ptr<host::Page>& page,
                                       std::string_view filename, double scale = 1);
  /// Sets "PolyCount" once the model is read: looks `tryCount` times (kTries when absent) at most,
  /// kRetry apart, while the page is open. A new call takes the place of the one waiting.
  void RefreshAnims(const std::shared_ptr<host::Page>& page, const std::string& filepath,
                    std::optional<int> tryCount = std::nullopt);
  /// The height that the camera looks at.
  void SetLookAtHeight(host::Page& page, double height) const;

  /// The model that the timer waits for; empty when it waits for none.
  const std::string& Waiting() const { return waiting_; }

 private:
  std::string Name(std::string_view attribute) const;

  std::string node_;
  std::weak_ptr<host::Page> page_;
  std::string waiting_;
  int triesLeft_ = 0;
  Timer retry_;
};

}  // namespace tovimar::lumiko
