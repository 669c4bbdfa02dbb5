/*
 * Compares the present week with the stored one, and saves and announces only when they differ.
 */
#include "host/online/ActWeek.h"

#include "engine/runtime/Time.h"
#include "host/core/GameLogic.h"
#include "host/core/LocalData.h"

namespace tovimar::host::ActWeek {

void AchieveActTarget() {
  constexpr char kKey[] = "act_week";
  // %G is the ISO week's own year, so a week across New Year keeps one key.
  const Value week = FormatTime("%G-%V", ToLocalTime(UnixTime()));
  LocalData& data = Use<LocalData>();
  if (data.LoadLocalData(kKey) == week) return;
  data.SaveLocalData(kKey, week);
  GameLogic::AddBBS(L("已完成本周的上传目标"), 3s, kNoticeGreen);
}

}  // namespace tovimar::host::ActWeek
