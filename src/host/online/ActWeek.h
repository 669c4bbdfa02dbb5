#pragma once

/// The weekly activity, whose target is to upload a new version of a world.
namespace tovimar::host::ActWeek {

/// Notes the week in the local data, and congratulates the first time in each.
void AchieveActTarget();

}  // namespace tovimar::host::ActWeek
