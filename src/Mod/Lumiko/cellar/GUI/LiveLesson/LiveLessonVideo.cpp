/*
 * Joins the room's video channel through the phone plug-in and keeps the voice, camera and
 * speaking flags that the classroom pages show. GetVideoInfo fetches the channel data, ShowVideo
 * hands it to the plug-in, and the plug-in answers through OnReply, which sets microphone and
 * camera after the join and passes on voice and video reports. The functions share one Video
 * record reached through Self(), while permissions per student live in the list of
 * LiveLessonBasic. Switches update that state even where Native does nothing, then refresh the
 * pages. OnLeave has to end the timers and pending answers, or they would join the old channel
 * again.
 */
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonVideo.h"

#include <cmath>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonBasic.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/Timer.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "host/online/ClientVersion.h"
#include "host/ui/Page.h"

namespace tovimar::lumiko::LiveLessonVideo {
namespace {

constexpr char kTag[] = "LiveLessonVideo";
/// The companion mod's bridge to the phone's video-chat plug-in.
constexpr char kAgora[] = "Mod.LumikoCommon.Agora.videoChat";
// After the editor closes, the video comes back at the next poll, so about a second later at most.
constexpr auto kRestorePoll = 1000ms;

struct Video {
  State state;
  // The last state asked of the plug-in, not a reply from it; it changes even where no plug-in
  // exists.
  bool unmuted = false;
  bool cameraOn = false;
  /// The teacher silenced the whole class (全员禁言, or the room's saved voice mode "0"): a
  /// student's own switch opens nothing until the class, or he alone, may speak again. Unlike a
  /// room that was never switched, whose students open their own microphones.
  bool classMuted = false;
  Timer videoCloseTimer;
  /// Ends at every leave, so that a late answer of the room just left joins nothing.
  Lifetime session;
  /// The video's record found no service: asked again once it is back, while in the room.
  bool infoMissing = false;
  /// One ask at a time: each would join the channel.
  bool asking = false;
  api::WhenServiceBack again;
};

constexpr std::chrono::seconds kVideoAgain{10};

Video& Self() { return Use<Video>(); }

bool IsAndroid() { return GetEnvironment().platform == "android"; }

using LiveLessonBasic::AnnouncedId;

bool IsOwn(const Value& userid) { return LiveLessonBasic::SameUser(AnnouncedId(), userid); }

void Toast(std::string text, std::string_view colour, std::chrono::milliseconds duration = 3s) {
  host::GameLogic::AddBBS(
      {.text = std::move(text), .duration = duration, .color = std::string(colour)});
}

/// Every call hands the plug-in the same reply record.
Value AgoraCallback() {
  Record callbacks;
  for (const char* name :
       {"onPermissionFail", "onJoinChannelSuccess", "onFirstRemoteVideoDecoded", "onUserOffline",
        "onActiveSpeaker", "onAudioVolumeIndication", "onRemoteVideoStateChanged"}) {
    callbacks.Set(name, MakeFunction([reply = std::string(name)](Args arguments) {
                    OnReply(reply, arguments[0].TextOr());
                  }));
  }
  return callbacks;
}

// Does nothing off the phone or without the companion mod's filter, so callers may change their
// state first and call this without a check of their own.
void Native(std::string_view operation, Record options = {}) {
  if (!GetEnvironment().IsPhone() || !Use<host::Filters>().HasFilter(kAgora)) return;
  host::ApplyFilters(kAgora, {std::string(operation), Value(std::move(options)), AgoraCallback()});
}

void Refresh(std::string_view key) { LiveLessonBasic::RefreshPage(key, 200ms); }

/// The lists, the phone's buttons and the teacher's tools, which name the voice switches.
void RefreshLists() {
  Refresh("right");
  Refresh("right_btns");
  Refresh("left");
}

// Turns design units of a 1920 x 1080 layout into whole screen pixels, rounded down, as text for
// the plug-in. On a screen 1280 wide, x = 1612 gives 1612 x 1280 / 1920 = 1074.67, hence "1074".
std::string ScreenX(double v, bool horizontal) {
  const gui::Size screen = Use<gui::Screen>().GetSize();
  const double scaled = horizontal ? v * screen.width / 1920 : v * screen.height / 1080;
  return std::to_string(static_cast<std::int64_t>(std::floor(scaled)));
}

// The condition for joining with an open microphone. In a room that was never switched
// voiceAllFlag is false, so a student joins muted there and opens the microphone by his own
// switch.
bool AllThreeAllow(const LiveLessonBasic::LiveLessonStudent& student) {
  return Self().state.voiceAllFlag && !LiveLessonBasic::IsNumberZero(student.voice) &&
         student.voiceSelf == true;
}

/// Whether the teacher keeps this student from speaking: muted alone, or with the class and not
/// let speak again alone since.
bool Silenced(const LiveLessonBasic::LiveLessonStudent& student) {
  if (LiveLessonBasic::IsNumberZero(student.voice)) return true;
  // ForceVoice(1) stores the number 1, which lifts the class mute for that one student.
  // ChangeVoice overwrites it with a boolean, so the next class mute takes in everyone again.
  return Self().classMuted && !(student.voice.IsNumber() && student.voice.AsNumber() == 1.0);
}

/// Runs `apply` on the own record of the rebuilt list; false when the user is not listed.
template <typename F>
bool WithOwnStudent(F apply) {
  // The list is rebuilt before the search, so the record is looked up afresh and the pointer is
  // used only inside this call.
  LiveLessonBasic::GetStudents();
  LiveLessonBasic::LiveLessonStudent* own = LiveLessonBasic::FindStudent(AnnouncedId());
  if (!own) return false;
  apply(*own);
  return true;
}

// A user who is not in the student list leaves `allowed` false and so joins muted. The camera is
// switched off for the own side whatever the identity, hence `selfOnly`.
void OnJoined() {
  bool allowed = false;
  WithOwnStudent(
      [&](const LiveLessonBasic::LiveLessonStudent& own) { allowed = AllThreeAllow(own); });
  ChangeMuteAudio(allowed ? 0 : 1);
  SwitchCamera(0, true);
}

void OnRemoteVideoState(const Value& report) {
  const Value& teacher = Self().state.videoInfo["open_user_id"];
  // Reports about other members of the channel are dropped; only the picture of `open_user_id`
  // decides what the video page shows.
  if (!LiveLessonBasic::SameUser(report["uid"], teacher)) return;
  // Reason 5 shows the camera-off sprite and hides the floating window; 6 clears the sprite and
  // joins again with a new engine. Other reasons only refresh the page.
  const auto reason = report["reason"].ToInteger();
  if (reason == 5) {
    Self().state.bg = std::string(kCameraOff);
    SwitchVideo(0);
  } else if (reason == 6) {
    Self().state.bg.reset();
    SwitchVideo(1);
  }
  Refresh("video");
}

void UpdateApp() {
  Toast(host::L("当前app版本不支持老师直播视频，请下载最新1.0.20以及更高版本"), "255 0 0", 10s);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// Three runs of digits with one other character between each two, from `at`.
std::optional<std::array<int, 3>> VersionAt(std::string_view text, std::size_t at) {
  std::array<int, 3> parts{};
  for (std::size_t part = 0; part < 3; ++part) {
    if (part > 0) {
      if (at >= text.size()) return std::nullopt;
      ++at;
    }
    // The length is checked before std::stoi, which would throw on a number too large for int.
    const std::size_t start = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    if (at == start) return std::nullopt;
    // A run too long to read is a large number.
    parts[part] = at - start > 6 ? 999999 : std::stoi(std::string(text.substr(start, at - start)));
  }
  return parts;
}

/// The first place of the text that holds such three runs.
std::optional<std::array<int, 3>> VersionOf(std::string_view text) {
  // A failed start moves on to the next digit: in "build 7, 1.0.19" the 7 is followed by two
  // characters, so the search goes on and finds {1, 0, 19}.
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (!IsDigit(text[at])) continue;
    if (const auto version = VersionAt(text, at)) return version;
  }
  return std::nullopt;
}

/// Opens the microphone again when the user's own switch is on.
void UnmuteIfOwnSwitchOn() {
  bool ownOn = false;
  WithOwnStudent(
      [&](const LiveLessonBasic::LiveLessonStudent& own) { ownOn = own.voiceSelf == true; });
  if (ownOn) ChangeMuteAudio(0);
}

}  // namespace

const State& GetState() { return Self().state; }

void Init() {
  State& state = Self().state;
  state.voiceAllFlag = false;
  state.teacherVoiceSelf = false;
  state.videoStatus = false;
  state.videoOpenFlag = false;
  state.bg = std::string(kWaiting);
  // With voiceAllFlag also false this is the state of a room never switched: no microphone opens
  // on joining, but Silenced does not hold a student back.
  Self().classMuted = false;
}

// Opens the video at the service, then asks for its record; the second request is sent only when
// the first succeeded. Both answers are bound to the session, so leaving in between drops them.
void GetVideoInfo() {
  const Value room = LiveLessonBasic::GetWorldInfo()["id"];
  if (room.IsNil()) return;
  Video& video = Self();
  const auto failed = [](const api::Response& answer) {
    Self().asking = false;
    // Without it the lesson would have no video and no voice to its end.
    if ((answer.status == 0 || answer.status >= 500) && !Self().again.IsActive()) {
      // Only no answer (status 0) or a server error (500 and above) starts the repeated ask. A
      // refusal such as 403 is shown to the user and not tried again.
      Self().infoMissing = true;
      Self().again.Start(
          [] {
            if (!LiveLessonBasic::IsInLiveLesson() || !Self().infoMissing)
              return Self().again.Stop();
            // A round is skipped while a request is still under way, since two successful answers
            // would each call ShowVideo.
            if (!Self().asking) GetVideoInfo();
          },
          kVideoAgain);
    }
    if (!answer.config.quiet) Utils::Toast(answer.data["message"].TextOr(), "#FF0000");
  };
  video.asking = true;
  api::Send({.method = "POST", .url = "/class-room/open-video", .data = Record{{"room_id", room}}},
            video.session.Bind([room, failed](const api::Response& opened) {
              if (!opened.Succeeded()) return failed(opened);
              api::Send({.url = "/class-room/video-info", .query = Record{{"room_id", room}}},
                        Self().session.Bind([room, failed](const api::Response& answer) {
                          if (!answer.Succeeded()) return failed(answer);
                          Value info = answer.data["data"].IsRecord() ? answer.data["data"]
                                                                      : Value(Record{});
                          // The own id replaces whatever `uid` the record holds, and has to be set
                          // before ShowVideo, which reads it for the join.
                          info.Set("uid", AnnouncedId());
                          Self().asking = false;
                          Self().infoMissing = false;
                          Self().again.Stop();
                          Self().state.videoInfo = std::move(info);
                          ShowVideo();
                          // Off the phone there is no plug-in, so this identity gets a web page
                          // instead. For room 7 the address ends in "/?room_id=7"; when the
                          // setting for the environment is absent, `lumiko_url` plus "/live" is
                          // used.
                          if (LiveLessonBasic::GetIdentity() && !GetEnvironment().IsPhone()) {
                            const Environment& environment = GetEnvironment();
                            const std::string fallback =
                                environment.Setting("lumiko_url", "http://127.0.0.1:8290") +
                                "/live";
                            const std::string host =
                                environment.Setting("lumikoenv", "RELEASE") == "RELEASE"
                                    ? environment.Setting("lumiko_live_web_url", fallback)
                                    : environment.Setting("lumiko_dev_live_web_url", fallback);
                            CommonFunc::OpenUrl(host + "/?room_id=" + room.ToString(), true);
                          }
                        }));
            }));
}

void ShowVideo(double x, double y, double w, double h, bool keepFlag) {
  // Only warns: an older app gets the message, and the calls below still go out.
  JudgeVersion();
  State& state = Self().state;
  // OnCodeBlockOpen passes keepFlag so that the shrunken window does not count as an open video.
  if (!keepFlag) state.videoOpenFlag = true;
  Refresh("video");
  const std::string sx = ScreenX(x, true), sy = ScreenX(y, false);
  const std::string sw = ScreenX(w, true), sh = ScreenX(h, false);
  // With the default place on a 1920 x 1080 screen, android is sent y = 1612, x = 39, height =
  // 293, width = 202; other phones get x = 1612, y = 39, width = 293, height = 202.
  if (IsAndroid()) {
    // The app takes these in the order of its parameters.
    Native("videoWindowCoordinates", {{"y", sx}, {"x", sy}, {"height", sw}, {"width", sh}});
  } else {
    Native("videoWindowCoordinates", {{"x", sx}, {"y", sy}, {"width", sw}, {"height", sh}});
  }
  const Value& info = state.videoInfo;
  // Before the first record has arrived only the window's place is sent; GetVideoInfo calls again
  // once it has the data.
  if (!GetEnvironment().IsPhone() || !info.IsRecord()) return;
  Native("initializeAgoraEngine", {{"appID", info["appid"].ToString()}});
  const std::string token = info["token"].ToString();
  const std::string uid = info["uid"].ToString();
  // Android receives the uid under `token` and the token under `uid`, other phones each under its
  // own name, so the two branches must be changed separately.
  Native("joinVideoChat", {{"channel", info["channel"].ToString()},
                           {"teacherUid", info["open_user_id"].ToString()},
                           {"token", IsAndroid() ? uid : token},
                           {"uid", IsAndroid() ? token : uid}});
}

void SwitchVideo(int state) {
  if (!GetEnvironment().IsPhone()) return;
  if (state == 1) {
    // The old engine goes first because ShowVideo initialises one and joins the channel again.
    Native("destroyAgoraEngine");
    ShowVideo();
  } else if (state == 0) {
    Native("hideEasyFloat");
  }
}

void OnLeave() {
  Video& video = Self();
  // A poll or an answer of the room just left must not join its channel again.
  video.videoCloseTimer.Stop();
  video.infoMissing = false;
  // Cleared by hand, because the answers that would clear it are cut off by the session's reset
  // below. Left true, it would block the repeated ask in the next room.
  video.asking = false;
  video.again.Stop();
  video.session.Reset();
  Init();
  Native("hideEasyFloat");
  Native("leaveVideoChat");
  Native("destroyAgoraEngine");
}

void ChangeMuteAudio(int state) {
  if (state == 1) {
    Self().unmuted = false;
    Native("openMuteAudio");
  } else if (state == 0) {
    Self().unmuted = true;
    Native("cancelMuteAudio");
  }
}

void OpenSpeakerphone() { Native("adjustSignalVolume", {{"volume", "100"}}); }

Value GetVoiceState(const Value& index) {
  const auto position = index.ToInteger();
  LiveLessonBasic::GetStudents();
  const LiveLessonBasic::LiveLessonStudent* student =
      position ? LiveLessonBasic::StudentAt(*position) : nullptr;
  if (!student) return {};
  return Record{{"teacher", !LiveLessonBasic::IsNumberZero(student->voice)},
                {"self", student->voiceSelf},
                {"speak", student->speak}};
}

// Type 1 lets the class speak and any other value silences it. The own microphone opens only if
// the own switch is on, but closes in every case.
void ChangeVoice(int type) {
  LiveLessonBasic::HeardSwitch("voice");
  State& state = Self().state;
  if (type == 1) {
    state.voiceAllFlag = true;
    Self().classMuted = false;
    Toast(host::L("已改为全员语音模式"), "0 255 0");
    UnmuteIfOwnSwitchOn();
  } else {
    state.voiceAllFlag = false;
    Self().classMuted = true;
    Toast(host::L("已改为全员禁言模式"), "0 255 0");
    ChangeMuteAudio(1);
  }
  LiveLessonBasic::GetStudents();
  // Overwrites each single permission given by ForceVoice, so a student muted alone may speak
  // again after the class is released.
  for (auto& student : LiveLessonBasic::Students()) student.voice = state.voiceAllFlag;
  RefreshLists();
}

void ChangeVoiceSelf(int type, const Value& userid) {
  LiveLessonBasic::HeardSwitch("voice_self", userid);
  LiveLessonBasic::GetStudents();
  LiveLessonBasic::LiveLessonStudent* student = LiveLessonBasic::FindStudent(userid);
  if (IsOwn(userid)) {
    if (type == 1) {
      // The student's own switch opens no microphone that the teacher closed, alone or with the
      // class, and says so: it opens when the teacher lets him speak again.
      if (student && Silenced(*student)) {
        Toast(host::L("你已被禁言"), "255 0 0");
      } else {
        Toast(host::L("已开启语音模式"), "0 255 0");
        ChangeMuteAudio(0);
      }
    } else {
      Toast(host::L("已改为禁言模式"), "0 255 0");
      ChangeMuteAudio(1);
    }
  }
  if (student) {
    // A student about whom the teacher has decided nothing gains the permission by switching on.
    // While the class is muted the value stays nil, so this cannot undo the mute.
    if (type == 1 && student->voice.IsNil() && !Silenced(*student)) student->voice = true;
    // Stored even when the teacher's mute kept the microphone closed: UnmuteIfOwnSwitchOn reads it
    // later and opens the microphone once the teacher allows it.
    student->voiceSelf = type == 1;
    student->speak = false;
  }
  RefreshLists();
}

void ForceVoice(int type, const Value& userid) {
  LiveLessonBasic::HeardSwitch("voice", userid);
  if (IsOwn(userid)) {
    if (type == 1) {
      Toast(host::L("已取消禁言"), "0 255 0");
      UnmuteIfOwnSwitchOn();
    } else {
      Toast(host::L("你已被禁言"), "255 0 0");
      ChangeMuteAudio(1);
    }
  }
  LiveLessonBasic::GetStudents();
  if (LiveLessonBasic::LiveLessonStudent* student = LiveLessonBasic::FindStudent(userid)) {
    // Stored as a number, not a boolean, since Silenced looks for the number 1 to exempt one
    // student from the class mute.
    student->voice = type;
  }
  RefreshLists();
}

void SwitchCamera(int type, bool selfOnly) {
  // Others only follow the sprite: their own camera is left alone when they hear of the teacher's
  // switch.
  const bool own = LiveLessonBasic::GetIdentity() || selfOnly;
  State& state = Self().state;
  if (type == 1) {
    if (own) {
      Self().cameraOn = true;
      Native("enableVideoChat");
    }
    state.bg.reset();
  } else if (type == 0) {
    if (own) {
      Self().cameraOn = false;
      Native("disableVideoChat");
    }
    state.bg = std::string(kCameraOff);
  }
  Refresh("video");
  Refresh("right_btns");
  Refresh("left");
}

// Leaves one speaker at most: the flag of everyone else in the list is cleared.
void ChangeSpeakState(const Value& userid) {
  LiveLessonBasic::GetStudents();
  for (auto& student : LiveLessonBasic::Students())
    student.speak = LiveLessonBasic::SameUser(student.userid, userid);
  Refresh("right");
}

void Speak(std::string_view uids) {
  std::vector<std::string> ids;
  for (std::size_t at = 0; at < uids.size();) {
    if (uids[at] < '0' || uids[at] > '9') {
      ++at;
      continue;
    }
    const std::size_t start = at;
    while (at < uids.size() && uids[at] >= '0' && uids[at] <= '9') ++at;
    std::string id(uids.substr(start, at - start));
    // Drops leading zeros so that the text matches a user id: "007" becomes "7". The min keeps the
    // last digit of an all-zero run, so "000" becomes "0" and not an empty text.
    id.erase(0, std::min(id.find_first_not_of('0'), id.size() - 1));
    // Returns before any flag is touched, so the speakers shown earlier stay. A report without
    // digits goes through and clears them all.
    if (id == "0") return;
    ids.push_back(std::move(id));
  }
  // Sorted as text, the order in which binary_search compares below: "12" comes before "7".
  std::ranges::sort(ids);
  LiveLessonBasic::GetStudents();
  for (auto& student : LiveLessonBasic::Students())
    student.speak = std::ranges::binary_search(ids, student.userid.ToString());
  Refresh("right");
}

bool IsBelowLeastVersion(std::string_view version) {
  const auto parts = VersionOf(version);
  // Compared part by part as numbers: {1, 0, 19} is below {1, 0, 20}, while {1, 0, 20} and {1, 1,
  // 0} are not. A text without a version counts as new enough.
  return parts && std::lexicographical_compare(parts->begin(), parts->end(),
                                               std::begin(kLeastVersion), std::end(kLeastVersion));
}

bool JudgeVersion() {
  if (!IsAndroid()) return false;
  const bool older = IsBelowLeastVersion(host::ClientVersion());
  if (older) UpdateApp();
  return older;
}

void OnCodeBlockOpen(const Value& editor) {
  State& state = Self().state;
  if (!LiveLessonBasic::IsInLiveLesson() || !state.videoOpenFlag) return;
  // Cleared at once, so opening another editor meanwhile returns above and does not start a second
  // poll.
  state.videoOpenFlag = false;
  Refresh("video");
  Native("destroyAgoraEngine");
  // Joins again with a window of one design unit in the corner, which keeps the user in the
  // channel while the picture is out of the editor's way.
  ShowVideo(0, 0, 1, 1, true);
  // Held weakly so that the poll does not keep the page alive; a destroyed page counts as closed.
  std::weak_ptr<host::Page> page = editor.AsObject<host::Page>();
  Self().videoCloseTimer = Timer::Every(0ms, kRestorePoll, [page] {
    const auto open = page.lock();
    if (open && open->IsOpen()) return;
    Self().state.videoOpenFlag = true;
    Refresh("video");
    Native("destroyAgoraEngine");
    ShowVideo();
    Self().videoCloseTimer.Stop();
  });
}

// Replies without a branch here, such as onUserOffline, are only logged. A payload that is not a
// JSON record is dropped.
void OnReply(std::string_view name, std::string_view payload) {
  log::Info(kTag, "reply {}", name);
  if (name == "onPermissionFail") {
    Toast(host::L("获取相机和麦克风权限失败"), "255 0 0", 15s);
  } else if (name == "onJoinChannelSuccess") {
    OnJoined();
  } else if (name == "onAudioVolumeIndication" || name == "onRemoteVideoStateChanged") {
    const auto report = json::Decode(payload);
    if (!report || !report->IsRecord()) return;
    if (name == "onRemoteVideoStateChanged") return OnRemoteVideoState(*report);
    const Value& ids = (*report)["uidArray"];
    // The ids may come as text or as a JSON array; Speak picks out the runs of digits, so "7,12"
    // and [7,12] give the same result.
    Speak(ids.IsString() ? *ids.AsString() : json::Encode(ids));
  }
}

bool VoiceAllFlag() { return Self().state.voiceAllFlag; }
// Only records the mode and touches no microphone; OnJoined and the later switches act on it.
void SetVoiceAllFlag(bool on) {
  Self().state.voiceAllFlag = on;
  // Only the teacher's switch saves the mode: "0" is his 全员禁言.
  Self().classMuted = !on;
}
bool IsUnmuted() { return Self().unmuted; }
bool IsCameraOn() { return Self().cameraOn; }

}  // namespace tovimar::lumiko::LiveLessonVideo
