#pragma once

#include <optional>

#include "Mod/Lumiko/cellar/GUI/Feedback/Feedback.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The feedback page over the shared backdrop: `Use<FeedbackPage>()`. The user's text goes to
/// the service with the client's version, the device and the course world.
class FeedbackPage {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/Feedback/SubmitFeedback.html";
  static constexpr std::size_t kMostCharacters = 100;

  /// The HUD's feedback button, while `owner` lives.
  static void Register(Lifetime& owner);

  /// Opens the backdrop (unless one is open) and the page (unless it is open).
  void ShowPage();
  /// Closes the page and the backdrop.
  void ClosePage();
  /// False when the record is refused; true once it is sent, before the answer.
  bool submit(const Value& params);

  std::optional<AdaptWindow> ui;

 private:
  std::shared_ptr<int> alive_ = std::make_shared<int>();
};

}  // namespace tovimar::lumiko
