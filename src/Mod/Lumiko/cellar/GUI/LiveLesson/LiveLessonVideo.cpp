#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonVideo.h"

#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonBasic.h"
#include "host/core/GameLogic.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko::LiveLessonVideo {
namespace {

struct Switches {
  bool camera = false;
  bool unmuted = false;
};

void Toast(std::string_view text) {
  host::GameLogic::AddBBS({.id = "CodeGlobals", .text = host::L(text), .duration = 3s});
}

bool IsOwn(const Value& userid) {
  const auto& id = Use<host::UserRecord>().id;
  return id && LiveLessonBasic::SameUser(Value(*id), userid);
}

}  // namespace

void SwitchCamera(int type) { Use<Switches>().camera = type == 1; }

bool IsCameraOn() { return Use<Switches>().camera; }

bool IsUnmuted() { return Use<Switches>().unmuted; }

void ChangeVoice(int type) {
  Toast(type == 1 ? "已改为全员语音模式" : "已改为全员禁言模式");
  for (const LiveLessonBasic::Student& student : LiveLessonBasic::GetStudents()) {
    if (LiveLessonBasic::Student* kept = LiveLessonBasic::FindStudent(student.userId))
      kept->voice = type;
  }
  const auto& id = Use<host::UserRecord>().id;
  const LiveLessonBasic::Student* own = id ? LiveLessonBasic::FindStudent(Value(*id)) : nullptr;
  Use<Switches>().unmuted = type == 1 && own && own->ownVoice == 1;
}

void ChangeVoiceSelf(int type, const Value& userid) {
  LiveLessonBasic::Student* student = LiveLessonBasic::FindStudent(userid);
  if (student) student->ownVoice = type;
  if (!IsOwn(userid)) return;
  Toast(type == 1 ? "已开启语音模式" : "已改为禁言模式");
  // A student whom the teacher muted stays muted whatever his own switch says.
  Use<Switches>().unmuted = type == 1 && (!student || student->voice == 1);
}

void ForceVoice(int type, const Value& userid) {
  LiveLessonBasic::Student* student = LiveLessonBasic::FindStudent(userid);
  if (student) student->voice = type;
  if (!IsOwn(userid)) return;
  Toast(type == 1 ? "已取消禁言" : "你已被禁言");
  Use<Switches>().unmuted = type == 1 && (!student || student->ownVoice == 1);
}

}  // namespace tovimar::lumiko::LiveLessonVideo
