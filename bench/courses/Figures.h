#pragma once

#include <filesystem>

// The figures of the education client's courses, homes and live lessons; each function prints
// its rows.

namespace tovimar::bench {

/// The classroom's reports on rosters of 60 and 300 students, in a state of its own.
void MeasureRosterReports();
/// Client peers entering one room on the multiplayer server, every entrance making every client
/// ask the service twice.
void MeasureRoomEntrances(const std::filesystem::path& folder);

}  // namespace tovimar::bench
