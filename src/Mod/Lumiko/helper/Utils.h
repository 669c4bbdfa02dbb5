#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/helper/Dates.h"
#include "common/helper/Host.h"
#include "common/helper/Tables.h"
#include "common/helper/Texts.h"
#include "engine/core/Value.h"
#include "engine/runtime/Timer.h"
#include "host/ui/Page.h"

/// The education client's window, timer, text, file and time helpers. Most are the platform
/// client's too (common/helper); the differences are spelt out here.
namespace tovimar::lumiko::Utils {

// Offered here to this module's callers. NOLINTBEGIN(misc-unused-using-decls)
using common::DatetimeToTimestamp;
using common::EncodeURIComponent;
using common::FixCenter;
using common::GetCurrentTime;
using common::GetFileData;
using common::GetFolderName;
using common::GetWorldFolderFullPath;
using common::Implode;
using common::IsEquivalent;
using common::MergeTable;
using common::UrlEncode;
using common::WindowRequest;
// NOLINTEND(misc-unused-using-decls)

/// Opens a page in a plain window frame, or closes it when it is open; null then, or when the
/// host refused it. Its closing takes "page/" and its name out of the store.
std::shared_ptr<host::Page> ShowWindow(const WindowRequest& request);

/// The education client's short notice: `text` as it stands on the "CodeGlobals" line for three
/// seconds, in `color` ("255 0 0" or "#FF0000").
void Toast(std::string text, std::string color);

/// The first "year-month-day hour:minute:second" in a text, read as local time; none without one.
std::optional<std::int64_t> ReadDateTime(std::string_view text);

/// The hint colour of the empty edit boxes of every page, "#9a6036" for example; "#888888" is the
/// one that pages put back when they close.
inline constexpr char kDefaultPlaceholder[] = "#888888";
void SetPlaceholderColour(std::string_view colour);

/// A timer that cannot be stopped; bind the callback to the lifetime of what it touches.
inline void SetTimeOut(Task callback, Duration delay = 100ms) {
  Timer::After(delay, std::move(callback)).Detach();
}

/// `size` a number or a numeric text; `unit` none for "M", or "KB". "0" for anything else.
std::string FormatFileSize(const Value& size, std::optional<std::string_view> unit = {});

/// A server's ISO time is read as local time and eight hours are added; a folder's
/// "2020-05-27 07-10" as local time. 0 without a date.
inline std::int64_t UnifiedTimestampFormat(std::string_view text) {
  return common::UnifiedTimestampFormat(text, common::IsoTime::LocalPlusEightHours);
}

bool IsEnglish();

}  // namespace tovimar::lumiko::Utils
