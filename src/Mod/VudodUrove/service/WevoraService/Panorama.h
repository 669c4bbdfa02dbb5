#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Mod/VudodUrove/service/Reply.h"
#include "engine/core/Lifetime.h"

namespace tovimar::vudod {

/// Uploads the six faces of the entered world's panorama: `Use<WevoraServicePanorama>()`. Its
/// operations return false, and never call back, when that world has no project.
class WevoraServicePanorama {
 public:
  static constexpr std::size_t kFaceCount = 6;

  /// The images' addresses in order; absent when one of them could not be read or uploaded.
  using Done = Callback<const std::optional<std::vector<std::string>>&>;

  /// The folder of "0.jpg" to "5.jpg", ending with "/".
  static std::string GetBasePath();
  /// Answers with the address of the code's picture, or nothing.
  static bool GenerateMiniProgramCode(Callback<const std::optional<std::string>&> done);

  /// Also false while an upload is under way.
  bool Upload(Done done);

 private:
  void UploadNext();
  void OnUploadToken(const Reply& reply);
  void OnUploaded(const Reply& reply);
  void Finish(bool success);

  /// Present during a run.
  std::optional<Done> done_;
  std::vector<std::string> fileArray_;
  Lifetime lifetime_;
};

}  // namespace tovimar::vudod
