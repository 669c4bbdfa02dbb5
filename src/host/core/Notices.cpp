/*
 * Keeps a list of timed notices in which showing one first drops its predecessor, then appends it
 * with a timer that takes it away again.
 */
#include "host/core/Notices.h"

namespace tovimar::host {
namespace {

constexpr std::size_t kMostShown = 6;

}  // namespace

void Notices::Show(Notice notice) {
  entries_.remove_if([&](const Entry& entry) {
    return entry.notice.id == notice.id && (!notice.id.empty() || entry.notice.text == notice.text);
  });
  if (!notice.text.empty()) {
    // Runs after the removal above, so a notice that replaces another never pushes out the oldest.
    if (entries_.size() == kMostShown) entries_.pop_front();
    const auto entry = entries_.insert(entries_.end(), Entry{.notice = notice});
    entry->expiry = Timer::After(notice.duration, [this, entry] {
      entries_.erase(entry);
      changed.Emit();
    });
    added.Emit(notice);
  }
  changed.Emit();
}

std::vector<Notice> Notices::Shown() const {
  std::vector<Notice> shown;
  for (const Entry& entry : entries_) shown.push_back(entry.notice);
  return shown;
}

}  // namespace tovimar::host
