#pragma once

#include <string_view>

#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

// The education client's seams to the multiplayer mod: its client class, registered as "Lumiko",
// and the commands /connectLumiko, /brindlemoor, /autoroom, /liveLesson and /liveLessonEntrance.
namespace tovimar::lumiko::Online {

/// Once, at the education client's start. The commands last as long as `owner`.
void Init(Lifetime& owner);
void RegisterCommand(Lifetime& owner);

// The handlers, each given the text after the command's name.
void ConnectLumiko(std::string_view text);
void Brindlemoor(std::string_view text);
void AutoRoom(std::string_view text);
void LiveLesson(std::string_view text);
void LiveLessonEntrance(std::string_view text);

/// Whether the command line that runs now comes from the room's teacher: a line of this client, or
/// one that the server vouches the teacher sent, the education service's user whom the room names.
bool IsFromTeacher();
/// On a server that does not check ids, where anyone could claim to be the teacher, the teacher's
/// commands from others are ignored. True once such a server has admitted this client.
bool AreTeacherCommandsOff();

/// The entrance checks that run, each until one pass gets through, at most this many passes.
inline constexpr int kEntrancePasses = 240;
std::size_t RunningEntranceChecks();

}  // namespace tovimar::lumiko::Online
