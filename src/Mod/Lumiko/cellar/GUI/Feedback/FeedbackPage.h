#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Feedback/Feedback.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The feedback page over the shared backdrop: `Use<FeedbackPage>()`. The user's text goes to
/// the service with the client's version, the device and the course world. One feedback of a
/// writer goes at a time, and each goes once: one whose answer did not come waits and is sent
/// again, with the same key, once the service is back, so that the service keeps it once however
/// often it arrives.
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
  /// False when the record is refused, or while another of the signed-in writer is on its way or
  /// waits for the service; true once it is sent or waits behind another writer's, before the
  /// answer.
  bool submit(const Value& params);
  /// At a sign-in: the feedbacks that the user signed in now wrote in an earlier run of the
  /// client, and that the service had not kept when it closed, go again.
  void ResumeUnsent();

  std::optional<AdaptWindow> ui;

 private:
  struct Unsent {
    Record record;
    /// Its writer, and the token that it goes with, also when another has signed in since.
    std::optional<std::int64_t> writer;
    std::string token;
  };

  void Send(bool quiet);
  void Answered(const api::Response& response);
  /// Whether `unsent` is the signed-in writer's, who is told what became of it.
  bool ForTheWriter(const Unsent& unsent) const;
  /// What the page says of the signed-in writer's feedback that is on its way or waits.
  void ShowState() const;
  /// Keeps the writer's feedbacks that still wait on the device, for the next run; the token
  /// stays in memory: they go under her token of her next sign-in.
  void Note(const std::optional<std::int64_t>& writer) const;

  /// The feedbacks on their way or waiting for the service, in the order written: one for each
  /// writer who signed in on this device meanwhile. The first goes, and the next once it is done.
  std::deque<Unsent> unsent_;
  bool sending_ = false;
  api::WhenServiceBack again_;
  std::shared_ptr<int> alive_ = std::make_shared<int>();
};

}  // namespace tovimar::lumiko
