/*
 * Keeps the open boxes by number, each with its text, a weak link to its page and its timeout.
 * Show registers a box, and its timer ends in the same Close that callers use.
 */
#include "common/msgbox/MessageBoxStack.h"

#include "host/core/GameLogic.h"

namespace tovimar::common {

MessageId MessageBoxStack::Show(Box box, const Opener& open) {
  const MessageId id = NextId();
  const auto page = open(id);
  if (page) page->SetValue("msg", box.text);
  // The callback holds `this`, so the stack must stay in place while a timer is pending.
  Timer timeout = Timer::After(box.timeout, [this, id, overtimeMsg = std::move(box.overtimeMsg)] {
    if (overtimeMsg) host::GameLogic::AddBBS(*overtimeMsg, 3s, host::kNoticeRed);
    Close(id);
  });
  boxes_.emplace(id, OpenBox{std::move(box.text), page, std::move(timeout)});
  return id;
}

void MessageBoxStack::Close(std::optional<MessageId> id) {
  if (boxes_.empty()) return;
  // Numbers only rise, so the last key is the newest box. The entry leaves the map before its
  // window closes, so a nested Close can't find it again.
  const auto box = boxes_.extract(id.value_or(boxes_.rbegin()->first));
  if (const auto page = box ? box.mapped().page.lock() : nullptr) page->CloseWindow();
}

std::optional<std::string> MessageBoxStack::GetMsg(MessageId id) const {
  const auto box = boxes_.find(id);
  return box == boxes_.end() ? std::nullopt : std::optional(box->second.text);
}

}  // namespace tovimar::common
