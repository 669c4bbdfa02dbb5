#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

// The classroom's video and voice: the teacher's video in a floating window of the phone's
// video-chat plug-in, everybody's microphone by three switches (the room's all-voice mode, the
// teacher's permission for one student, the student's own switch), and the camera. The plug-in
// exists on android and ios only; elsewhere the switches are kept and the pages follow them.
namespace tovimar::lumiko::LiveLessonVideo {

/// The sprite of the video page while the teacher's camera is off, and before the first picture.
inline constexpr std::string_view kCameraOff = "live_lesson_btn_bot_03.png";
inline constexpr std::string_view kWaiting = "live_lesson_btn_bot_02.png";
/// The lowest app version that shows the teacher's video.
inline constexpr int kLeastVersion[3] = {1, 0, 20};

/// The switches as the classroom pages read them.
struct State {
  bool voiceAllFlag = false;
  bool teacherVoiceSelf = false;
  bool videoStatus = false;
  bool videoOpenFlag = false;
  /// A sprite name, or none while the teacher's video is live.
  std::optional<std::string> bg = std::string(kWaiting);
  /// The room's chat data (`appid`, `channel`, `token`, `open_user_id`, `uid`); nil before one.
  Value videoInfo;
};
const State& GetState();

void Init();
void GetVideoInfo();
/// In design units; the defaults lie inside the classroom's video page.
void ShowVideo(double x = 1612, double y = 39, double w = 293, double h = 202,
               bool keepFlag = false);
void SwitchVideo(int state);
void OnLeave();
/// 1 mutes the own microphone, 0 opens it.
void ChangeMuteAudio(int state);
void OpenSpeakerphone();
/// {teacher, self, speak} of the student at that 1-based place; nil when none is there.
Value GetVoiceState(const Value& index);
void ChangeVoice(int type);
void ChangeVoiceSelf(int type, const Value& userid);
void ForceVoice(int type, const Value& userid);
void SwitchCamera(int type, bool selfOnly = false);
void ChangeSpeakState(const Value& userid);
/// A voice report of the plug-in: every run of digits is a user id; a 0 among them is the local
/// user, and such a report is dropped.
void Speak(std::string_view uids);
/// Whether the client version is below the least one (android only).
bool JudgeVersion();
/// Whether a version text is below the least one: its first three runs of digits with one other
/// character between each two, compared in turn; a text without them is not.
bool IsBelowLeastVersion(std::string_view version);
/// `editor` is the code-block editor's page, whose closing brings the video back.
void OnCodeBlockOpen(const Value& editor);
/// What the plug-in replied: "name" and its payload text.
void OnReply(std::string_view name, std::string_view payload);

bool VoiceAllFlag();
/// The room's saved all-voice mode; off is the teacher's 全员禁言, which silences the class.
void SetVoiceAllFlag(bool on);
/// Whether the own microphone was last opened (only meaningful with the plug-in).
bool IsUnmuted();
bool IsCameraOn();

}  // namespace tovimar::lumiko::LiveLessonVideo
