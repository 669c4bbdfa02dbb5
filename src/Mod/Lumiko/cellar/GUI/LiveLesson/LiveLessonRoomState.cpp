#include <algorithm>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/Classroom.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonBasic.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonVideo.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/core/Lifetime.h"
#include "host/core/GameLogic.h"

// The room's switches as the service keeps them, so that whoever comes in late takes them over,
// and the records of the room that wait for the service to take them.

namespace tovimar::lumiko::LiveLessonBasic {
namespace {

using namespace std::chrono_literals;

/// How often records that the service did not take are sent again while it stays silent.
constexpr auto kResendEvery = 30s;

/// A record of the room on its way to the service. It stays until the service has answered it,
/// so that what is sent while the service is away reaches it once it is back.
struct Unsaved {
  std::string url;
  Record body;
  /// What a newer record of the same key replaces; none for a record that nothing replaces.
  std::string key;
  /// The token of the user who made it: another who signs in meanwhile does not send it as his.
  std::string token;
  StoredHandler done;
  std::uint64_t sequence = 0;
  bool sending = false;
  /// The room's state was loaded while this waited, so the room may have gone back to the older
  /// one.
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
void Reapply(const std::string& url, const Record& body) {
  if (!IsInLiveLesson() || !SameUser(GetWorldInfo()["id"], body["room_id"])) return;
  const int type = static_cast<int>(body["type"].ToInteger().value_or(0));
  const Value status = body["status"];
  if (url == "/class-room/save-mode") {
    if (type == 2)
      RunRUZCommand("changeMode", Record{{"mode", status.ToInteger() == 0 ? "game" : "edit"}});
    if (type == 1) RunRUZCommand("changeVoice", Record{{"type", status}});
    return;
  }
  if (type == 1) RunRUZCommand("forceVoice", Record{{"type", status}, {"userid", body["user_id"]}});
  if (type == 2) RunRUZCommand("changeVoiceSelf", Record{{"type", status}});
  if (type == 3)
    RunRUZCommand("forceplaymode", Record{{"type", status}, {"userid", body["user_id"]}});
}

void Send(Unsaved& save) {
  save.sending = true;
  api::RequestConfig request{.method = "POST", .url = save.url, .data = save.body};
  if (!save.token.empty()) request.headers = Record{{"Authorization", "Bearer " + save.token}};
  api::Send(std::move(request),
            Saves().lifetime.Bind([sequence = save.sequence](const api::Response& answer) {
              auto& waiting = Saves().waiting;
              const auto found = std::ranges::find(waiting, sequence, &Unsaved::sequence);
              if (found == waiting.end()) return;
              found->sending = false;
              // Without an answer, or with a fault of the server, the request layer has said so;
              // the record waits for the service.
              if (answer.status == 0 || answer.status >= 500) return;
              const Unsaved done = *found;
              waiting.erase(found);
              if (waiting.empty()) Saves().retry.Stop();
              if (done.done) done.done(answer, done.loadedMeanwhile);
            }));
}

void SendWaiting() {
  for (Unsaved& save : Saves().waiting) {
    if (!save.sending) Send(save);
  }
}

}  // namespace

void SendUntilStored(std::string url, Record body, std::string key, StoredHandler done) {
  Saving& saving = Saves();
  if (!key.empty())
    std::erase_if(saving.waiting, [&](const Unsaved& save) { return save.key == key; });
  saving.waiting.push_back({.url = std::move(url),
                            .body = std::move(body),
                            .key = std::move(key),
                            .token = Store::LumikoToken(),
                            .done = std::move(done),
                            .sequence = ++saving.next});
  Send(saving.waiting.back());
  if (!saving.retry.IsActive()) saving.retry.Start(SendWaiting, kResendEvery);
}

std::string StayKey(std::int64_t matchCode) { return fmt::format("stay {}", matchCode); }

void ForgetUnsent(std::string_view key) {
  Saving& saving = Saves();
  std::erase_if(saving.waiting, [&](const Unsaved& save) { return save.key == key; });
  if (saving.waiting.empty()) saving.retry.Stop();
}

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
  // The same switch of the same student: a newer one takes the place of one still unsent.
  std::string key =
      fmt::format("{} {} {}", url, body["type"].ToString(), body["user_id"].ToString());
  SendUntilStored(url, body, std::move(key),
                  [url, body](const api::Response& answer, bool loadedMeanwhile) {
                    if (!answer.Succeeded()) return ShowFailure(answer);
                    // An entrance loaded the older state meanwhile: the room takes this again.
                    if (loadedMeanwhile) Reapply(url, body);
                  });
}

namespace {

std::string SwitchKey(std::string_view kind, const Value& userid) {
  return userid.IsNil() ? std::string(kind) : fmt::format("{} {}", kind, userid.ToString());
}

}  // namespace

void HeardSwitch(std::string_view kind, const Value& userid) {
  Classroom& room = Room();
  room.switchesHeard[SwitchKey(kind, userid)] = ++room.lastSwitchHeard;
}

std::uint64_t HeardSwitches() { return Room().lastSwitchHeard; }

void LoadCacheData(bool ifSelf) {
  for (Unsaved& save : Saves().waiting) save.loadedMeanwhile = true;
  api::Send({.url = "/class-room/get-info", .query = Record{{"room_id", GetWorldInfo()["id"]}}},
            Room().lifetime.Bind(
                [ifSelf, asked = HeardSwitches(), stay = Room().stay](const api::Response& answer) {
                  if (stay != Room().stay) return;
                  if (!answer.Succeeded()) return ShowFailure(answer);
                  ApplyRoomState(answer.data["data"], ifSelf, asked);
                }));
}

void ApplyRoomState(const Value& info, bool ifSelf, std::uint64_t heardBefore) {
  const auto newer = [&](std::string_view kind, const Value& userid = {}) {
    const auto& heard = Room().switchesHeard;
    const auto found = heard.find(SwitchKey(kind, userid));
    return found != heard.end() && found->second > heardBefore;
  };
  const std::string voice = newer("voice") ? std::string() : info["voice"].ToString();
  if (voice == "1") LiveLessonVideo::SetVoiceAllFlag(true);
  if (voice == "0") LiveLessonVideo::SetVoiceAllFlag(false);

  const List& rows = info["student"].Items();
  std::vector<Value> ids;
  ids.reserve(rows.size());
  for (const Value& row : rows) ids.push_back(row["user_id"]);
  const Value own = OwnId();
  ForEachListed(ids, [&](LiveLessonStudent& student, std::size_t i) {
    const Value& row = rows[i];
    const Value& id = row["user_id"];
    const auto teacherVoice =
        newer("voice") || newer("voice", id) ? std::nullopt : row["voice"].ToInteger();
    if (teacherVoice && (*teacherVoice == 0 || *teacherVoice == 1)) student.voice = *teacherVoice;
    const auto self = newer("voice_self", id) ? std::nullopt : row["voice_self"].ToInteger();
    if (self == 1) student.voiceSelf = true;
    if (self == 0) student.voiceSelf = false;
    const auto lock = newer("mode_self", id) ? std::nullopt : row["mode_self"].ToInteger();
    if (lock == 1) student.mode = 1;
    if (lock == 0) student.mode = 0;
  });
  // A student's lock, saved or heard, wins over the room-wide mode: he is not sent into editing
  // only to be put back.
  const std::string mode = newer("mode") ? std::string() : info["mode"].ToString();
  const bool locked = IsLockedIntoPlay();
  if (mode == "1" && !locked) {
    host::GameLogic::RunCommand("/mode edit");
  } else if (mode == "0" || locked) {
    host::GameLogic::RunCommand("/mode game");
  }

  if (ifSelf) {
    const LiveLessonStudent* me = FindStudent(own);
    if (me && LiveLessonVideo::VoiceAllFlag() && !IsNumberZero(me->voice) &&
        me->voiceSelf == true) {
      LiveLessonVideo::ChangeMuteAudio(0);
    }
  }
  RefreshPage("right");
  RefreshPage("right_btns");
  // The teacher's voice switch, which names the saved all-voice mode.
  RefreshPage("left");
}

}  // namespace tovimar::lumiko::LiveLessonBasic
