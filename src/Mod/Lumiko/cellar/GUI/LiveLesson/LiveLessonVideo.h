#pragma once

#include "engine/core/Value.h"

// The classroom's camera and voices. Without the phone's video plug-in the desktop keeps only the
// switches and tells the user what changed.
namespace tovimar::lumiko::LiveLessonVideo {

void SwitchCamera(int type);
/// Whether the camera is on.
bool IsCameraOn();
void ChangeVoice(int type);
void ChangeVoiceSelf(int type, const Value& userid);
void ForceVoice(int type, const Value& userid);
/// Whether the own microphone is open.
bool IsUnmuted();

}  // namespace tovimar::lumiko::LiveLessonVideo
