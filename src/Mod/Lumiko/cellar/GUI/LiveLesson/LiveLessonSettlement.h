#pragma once

// The end of a lesson: the student's settlement and the room's closing count-down.
namespace tovimar::lumiko::LiveLessonSettlement {

/// For a student, one request at a time.
void StudentSettlement();
/// Once per count-down: the room closes 300 s later and the user goes back to the main hall.
void ClassOverTimer();
/// Whether the count-down runs.
bool IsClassOver();

}  // namespace tovimar::lumiko::LiveLessonSettlement
