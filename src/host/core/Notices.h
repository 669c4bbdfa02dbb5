#pragma once

#include <chrono>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Signal.h"
#include "engine/runtime/Timer.h"

namespace tovimar::host {

inline constexpr char kNoticeRed[] = "255 0 0";
inline constexpr char kNoticeGreen[] = "0 255 0";
inline constexpr char kNoticeYellow[] = "255 255 0";
inline constexpr char kNoticeWhite[] = "255 255 255";

struct Notice {
  /// A notice replaces the shown one of the same id, or without an id the one of the same text.
  std::string id;
  /// Empty only takes the notice of that id away.
  std::string text;
  std::chrono::milliseconds duration = 3s;
  std::string color = kNoticeWhite;
  double scaling = 1;
  bool bold = false;
};

/// The short lines that appear over everything and go away by themselves.
class Notices {
 public:
  void Show(Notice notice);
  /// Oldest first.
  std::vector<Notice> Shown() const;

  Signal<const Notice&> added;
  Signal<> changed;

 private:
  struct Entry {
    Notice notice;
    Timer expiry;
  };

  std::list<Entry> entries_;
};

}  // namespace tovimar::host
