#include "Mod/Lumiko/cellar/GUI/LiveLesson/Classroom.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonBasic.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonVideo.h"
#include "host/core/GameLogic.h"

// The room's switches as the service keeps them, so that whoever comes in late takes them over.

namespace tovimar::lumiko::LiveLessonBasic {

void SaveCacheData(std::string_view method, int type, int value, const Value& userid) {
  Record body{{"room_id", GetWorldInfo()["id"]}, {"type", type}, {"status", value}};
  std::string url;
  if (method == "global") {
    url = "/class-room/save-mode";
  } else if (method == "student") {
    url = "/class-room/save-status";
    // The service takes the signed-in user for his own microphone.
    if (type != 2) body.Set("user_id", userid);
  } else {
    return;
  }
  api::Send({.method = "POST", .url = url, .data = std::move(body)},
            Room().lifetime.Bind([](const api::Response& answer) {
              if (!answer.Succeeded()) ShowFailure(answer);
            }));
}

void LoadCacheData(bool ifSelf) {
  api::Send({.url = "/class-room/get-info", .query = Record{{"room_id", GetWorldInfo()["id"]}}},
            Room().lifetime.Bind([ifSelf](const api::Response& answer) {
              if (!answer.Succeeded()) return ShowFailure(answer);
              ApplyRoomState(answer.data["data"], ifSelf);
            }));
}

void ApplyRoomState(const Value& info, bool ifSelf) {
  // The room-wide mode first, so that a student's lock wins over it.
  const std::string mode = info["mode"].ToString();
  if (mode == "1") host::GameLogic::RunCommand("/mode edit");
  if (mode == "0") host::GameLogic::RunCommand("/mode game");
  const std::string voice = info["voice"].ToString();
  if (voice == "1") LiveLessonVideo::SetVoiceAllFlag(true);
  if (voice == "0") LiveLessonVideo::SetVoiceAllFlag(false);

  const List& rows = info["student"].Items();
  std::vector<Value> ids;
  ids.reserve(rows.size());
  for (const Value& row : rows) ids.push_back(row["user_id"]);
  const Value own = OwnId();
  bool lockedSelf = false;
  ForEachListed(ids, [&](LiveLessonStudent& student, std::size_t i) {
    const Value& row = rows[i];
    const auto teacherVoice = row["voice"].ToInteger();
    if (teacherVoice && (*teacherVoice == 0 || *teacherVoice == 1)) student.voice = *teacherVoice;
    const auto self = row["voice_self"].ToInteger();
    if (self == 1) student.voiceSelf = true;
    if (self == 0) student.voiceSelf = false;
    const auto lock = row["mode_self"].ToInteger();
    if (lock == 1) {
      student.mode = 1;
      if (SameUser(row["user_id"], own)) lockedSelf = true;
    }
    if (lock == 0) student.mode = 0;
  });
  if (lockedSelf) host::GameLogic::RunCommand("/mode game");

  if (ifSelf) {
    const LiveLessonStudent* me = FindStudent(own);
    if (me && LiveLessonVideo::VoiceAllFlag() && !IsNumberZero(me->voice) &&
        me->voiceSelf == true) {
      LiveLessonVideo::ChangeMuteAudio(0);
    }
  }
  RefreshPage("right");
  RefreshPage("right_btns");
}

}  // namespace tovimar::lumiko::LiveLessonBasic
