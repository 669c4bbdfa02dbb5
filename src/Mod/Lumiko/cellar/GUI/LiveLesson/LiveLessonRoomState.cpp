#include <algorithm>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/Classroom.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonBasic.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonVideo.h"
#include "engine/core/Lifetime.h"
#include "host/core/GameLogic.h"

// The room's switches as the service keeps them, so that whoever comes in late takes them over.

namespace tovimar::lumiko::LiveLessonBasic {
namespace {

using namespace std::chrono_literals;

/// How often switches that the service did not take are sent again while it stays silent.
constexpr auto kResendEvery = 30s;

/// A switch on its way to the service. It stays until the service has stored it, so that a
/// switch made while the service is away reaches it once it is back.
struct Unsaved {
  std::string url;
  Record body;
  /// The same switch of the same student; a newer one takes its place.
  std::string key;
  std::uint64_t sequence = 0;
  bool sending = false;
  /// The room's state was loaded while this waited, so the room may have gone back to the older
  /// one: the switch is given to the room again once it is stored.
  bool loadedMeanwhile = false;
};

struct Saving {
  std::vector<Unsaved> waiting;
  std::uint64_t next = 0;
  api::WhenServiceBack retry;
  Lifetime lifetime;
};

Saving& Saves() { return Use<Saving>(); }

/// Gives a stored switch to the room again, as its sender first did.
void Reapply(const Unsaved& save) {
  if (!IsInLiveLesson() || !SameUser(GetWorldInfo()["id"], save.body["room_id"])) return;
  const int type = static_cast<int>(save.body["type"].ToInteger().value_or(0));
  const Value status = save.body["status"];
  if (save.url == "/class-room/save-mode") {
    if (type == 2)
      RunRUZCommand("changeMode", Record{{"mode", status.ToInteger() == 0 ? "game" : "edit"}});
    if (type == 1) RunRUZCommand("changeVoice", Record{{"type", status}});
    return;
  }
  if (type == 1)
    RunRUZCommand("forceVoice", Record{{"type", status}, {"userid", save.body["user_id"]}});
  if (type == 2) RunRUZCommand("changeVoiceSelf", Record{{"type", status}});
  if (type == 3)
    RunRUZCommand("forceplaymode", Record{{"type", status}, {"userid", save.body["user_id"]}});
}

void SendWaiting();

void Send(Unsaved& save) {
  save.sending = true;
  api::Send({.method = "POST", .url = save.url, .data = save.body},
            Saves().lifetime.Bind([sequence = save.sequence](const api::Response& answer) {
              auto& waiting = Saves().waiting;
              const auto found = std::ranges::find(waiting, sequence, &Unsaved::sequence);
              if (found == waiting.end()) return;
              found->sending = false;
              // Without an answer, or with a fault of the server, the request layer has said so;
              // the switch waits for the service.
              if (answer.status == 0 || answer.status >= 500) return;
              const Unsaved done = *found;
              waiting.erase(found);
              if (waiting.empty()) Saves().retry.Stop();
              if (!answer.Succeeded()) return ShowFailure(answer);
              if (done.loadedMeanwhile) Reapply(done);
            }));
}

void SendWaiting() {
  for (Unsaved& save : Saves().waiting) {
    if (!save.sending) Send(save);
  }
}

void Keep(std::string url, Record body) {
  Saving& saving = Saves();
  std::string key =
      fmt::format("{} {} {}", url, body["type"].ToString(), body["user_id"].ToString());
  std::erase_if(saving.waiting, [&](const Unsaved& save) { return save.key == key; });
  saving.waiting.push_back({.url = std::move(url),
                            .body = std::move(body),
                            .key = std::move(key),
                            .sequence = ++saving.next});
  Send(saving.waiting.back());
  if (!saving.retry.IsActive()) saving.retry.Start(SendWaiting, kResendEvery);
}

}  // namespace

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
  Keep(std::move(url), std::move(body));
}

void LoadCacheData(bool ifSelf) {
  for (Unsaved& save : Saves().waiting) save.loadedMeanwhile = true;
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
