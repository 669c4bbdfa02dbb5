#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Value.h"

// The way into a live-lesson room: the teacher's establish page that makes a room and its
// six-digit match code, the student's entrance page that enters by that code, the trial classes
// of the day, and two advertising pages.
namespace tovimar::lumiko::LiveLessonEntrance {

inline constexpr std::size_t kMatchCodeLimit = 6;
inline constexpr std::size_t kRoomNameLimit = 30;
inline constexpr std::size_t kCoursewareIDLimit = 8;
inline constexpr std::int64_t kCodeLimit = 10;
/// What a code that leads into no room tells the user, who stays on the page to type it again.
inline constexpr char kMalformedCode[] = "请输入6位数字匹配码";
inline constexpr char kUnknownCode[] = "匹配码不存在";
/// What the lists of trial classes say in place of their rows before the service has told, and
/// when it could not; an empty list says that there are none today.
inline constexpr char kListComing[] = "正在获取体验课...";
inline constexpr char kListUnknown[] = "没能取到体验课，请稍后再试";
/// How long a kicked-out user is kept out of that room.
inline constexpr std::int64_t kKickOutSeconds = 300;
/// How early a trial class may be entered.
inline constexpr std::int64_t kEarlyEntry = 600;

/// A row of the trial-class list page.
struct AuditionRow {
  std::string room_name;
  Value match_code;
  std::string class_time;
  /// 1 with places left, 2 when full.
  int action = 1;
  Value limit;
  Value is_binding;
  Value id;
  std::int64_t open_time = 0;
};

std::string GetIconPath(std::string_view name);
/// The establish form's values: `wev_ora_id`, `room_name` and whatever else the page has.
void GetMatchCode(const Record& form);
/// One entry at a time.
void EnterRoom(std::string_view code);
std::optional<AdaptWindow> ShowEntrancePage();
void EntrancePageSpecialClose();
AdaptWindow ShowEstablishPage();
void EstablishPageSpecialClose();
std::optional<AdaptWindow> ShowAdvertisingPage(int index);
void AuditionPageSpecialClose();
/// The seconds before another match code may be asked for; none when no cooldown runs.
std::optional<std::int64_t> Cooldown();

// Trial classes.

std::optional<AdaptWindow> ShowAuditionPage();
void GetAuditionList();
/// `isBinding` 1 asks for a bound parent; `limit` nil for none; `openTime` nil for no early rule.
void EnterRoomAudition(const Value& isBinding, std::string_view matchCode, const Value& limit,
                       const Value& openTime);
AdaptWindow ShowActionPopup();
/// The rows that a free-list answer gives at that local hour and minute.
std::vector<AuditionRow> AuditionRows(const Value& rooms, int hour, int minute);

}  // namespace tovimar::lumiko::LiveLessonEntrance
