#pragma once

#include <vector>

#include "engine/core/Subscription.h"
#include "engine/gui/Container.h"

namespace tovimar::host {

/// Draws the state's Notices above all windows. The mouse passes through it.
class NoticeBoard : public gui::Container {
 public:
  NoticeBoard();

 private:
  struct Card;

  std::vector<Card> LayOut() const;
  void OnPaint(gui::Painter& painter) override;
  void Describe(std::vector<gui::Control>& controls) const override;

  Subscription changes_;
};

}  // namespace tovimar::host
