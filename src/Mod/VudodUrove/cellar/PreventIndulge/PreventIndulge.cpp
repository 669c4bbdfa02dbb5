/*
 * Turns the events of the play-time clock into reminder texts and shows them in red for ten
 * seconds. An event passes through the reminder hook instead of going straight to the screen, so
 * the display can be replaced without touching the clock.
 */
#include "Mod/VudodUrove/cellar/PreventIndulge/PreventIndulge.h"

#include "Mod/VudodUrove/service/WevoraService/PlayTimeClock.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"

namespace tovimar::vudod::PreventIndulge {
namespace {

std::string Reminder(PlayTimeClock::Event event) {
  switch (event) {
    case PlayTimeClock::Event::FortyMinutes:
      return L("你已经连续使用了40分钟，建议您休息下眼睛，眺望远方会有助于放松。");
    case PlayTimeClock::Event::TwoHours:
      return L(
          "你已经连续使用了2个小时，建议站起来活动下身体，休息下眼睛，创作虽然有趣，也请不要忽略其"
          "他的工作学习。");
    case PlayTimeClock::Event::FourHours:
      return L(
          "你已连续使用了4个小时，真的有些久了，是时候离开电脑，与家人朋友享受下户外的清新空气。");
    case PlayTimeClock::Event::Bedtime:
      break;
  }
  // Bedtime leaves the switch to reach this text, which also gives the function a return on every
  // path.
  return L("夜已深，是时候洗漱休息，以饱满的精神迎接新的一天了。");
}

}  // namespace

void Init(Lifetime& owner) {
  // The filter is added before the clock starts, so that the first event already finds it.
  owner.Keep(Use<host::Filters>().AddFilter(kReminderHook, [](Args arguments) {
    host::GameLogic::AddBBS(arguments[0].TextOr(), 10s, host::kNoticeRed);
  }));
  Use<PlayTimeClock>().PreventIndulge(
      [](PlayTimeClock::Event event) { host::ApplyFilters(kReminderHook, {Reminder(event)}); });
}

}  // namespace tovimar::vudod::PreventIndulge
