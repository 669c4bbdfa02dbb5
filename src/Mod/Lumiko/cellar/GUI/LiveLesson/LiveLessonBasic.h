#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

/// The live classroom's controller: whether a lesson runs, the room last entered, the student list
/// of the shared world with each student's classroom state, the classroom commands that go to the
/// whole room, the room's saved switches, its life cycle and the overlay around the 3D view.
/// The roster is in LiveLessonBasic.cpp, the commands in LiveLessonCommands.cpp, the saved switches
/// in LiveLessonRoomState.cpp and the pages and life cycle in LiveLessonPages.cpp.
namespace tovimar::lumiko::LiveLessonBasic {

/// One player of the room who is not its teacher. Every field but the first four is a value as the
/// classroom keeps it: absent, a number, or a flag, since several writers use several shapes.
struct LiveLessonStudent {
  std::string name;
  Value userid;
  std::int64_t entityId = 0;
  std::string state;
  /// Absent while ungrouped; a number after a grouping, the service's value after a group list.
  Value group;
  /// Given by this client; absent means 0.
  Value redflower;
  /// The teacher's permission: absent, 0, 1, true or false. Only the number 0 denies.
  Value voice;
  /// The student's own microphone; only true is on.
  Value voiceSelf;
  Value speak;
  /// 1 while the teacher keeps him in play mode.
  Value mode;
};

/// Whether a value is the number 0, the one value of `voice` that mutes.
bool IsNumberZero(const Value& value);

/// What the roster reads of one player of the shared world.
struct PlayerView {
  std::int64_t entityId = 0;
  /// {state, username, userinfo}.
  Value playerInfo;
};
/// The players of the room: the user himself (once the multiplayer login made his player) and the
/// others. The multiplayer client's world by default; a test or a benchmark gives its own.
using PlayerSource = std::function<std::vector<PlayerView>()>;
void SetPlayerSource(PlayerSource source);
/// Whether the link to the room's server is open: the multiplayer client's by default; a test
/// that gives its own players gives this as well.
using LinkCheck = std::function<bool()>;
void SetLinkCheck(LinkCheck check);

struct BehaviourRow {
  std::string name;
  /// Its image string.
  std::string path;
};

/// Of 1 to 3; null for any other id.
const BehaviourRow* Behaviour(int id);
/// Whether two user ids are the same, one a number and the other its text.
bool SameUser(const Value& a, const Value& b);
/// The signed-in user's id; nil while nobody is signed in.
Value OwnId();
/// The id that the room's commands announce for the user: the service record's, else OwnId.
Value AnnouncedId();

/// Three numbers joined by commas, each of which may begin with "~": the only positions that the
/// classroom's events pass on to "/goto".
bool IsPosition(std::string_view text);
/// A name as an option value of a relayed command: the receivers end a value at the first blank,
/// so every white space becomes a no-break space and the options behind it stay apart.
std::string OptionText(std::string_view text);

inline constexpr std::chrono::milliseconds kBehaviorDelay{3000};
inline constexpr std::int64_t kStudentBtnDelay = 5;
inline constexpr std::chrono::milliseconds kFirstRuzDelay{500};
/// How often the classroom looks whether the players of the room still are those its lists show.
inline constexpr std::chrono::milliseconds kRosterWatch{1000};

// The room and its roster.

/// Staff (`is_employee` 1 in the user's record), who alone make rooms.
bool IsEmployee();
/// The service's failure as the classroom shows it: "CodeGlobals", 3000 ms, red.
void FailureToast(std::string message);

/// While a live-lesson room world is loaded, and after it until the next world has loaded.
bool IsInLiveLesson();
/// The room last entered (`id`, `match_code`, ...), kept after the lesson; an empty record before.
Value GetWorldInfo();
/// Whether the signed-in user opened the room, and so teaches it.
bool GetIdentity();
/// Whether the room names that user id as its teacher.
bool IsTeacher(const Value& userId);
bool IsGroupClass();

/// Rebuilds the student list from the shared world, keeping each student's states.
const std::vector<LiveLessonStudent>& GetPlayers();
/// The rebuilt list; empty, and nothing built, before the first GetPlayers of a room.
const std::vector<LiveLessonStudent>& GetStudents();
/// Drops the list, when the room is left.
void DropStudents();
/// 1-based. Each lookup rebuilds the list.
std::optional<std::int64_t> GetStudentIndexByUserId(const Value& userid);
std::optional<std::int64_t> GetStudentEntityIdByUserId(const Value& userid);
std::optional<std::int64_t> GetStudentGroupByUserId(const Value& userid);
/// The student of the list as it stands, without a rebuild; null when not listed. Valid until the
/// next lookup.
LiveLessonStudent* FindStudent(const Value& userid);
/// The list as it stands, for writing; valid until the next lookup.
std::vector<LiveLessonStudent>& Students();
/// The student at that 1-based position of the list as it stands.
LiveLessonStudent* StudentAt(std::int64_t index);
/// Rebuilds once, then calls `apply` for every listed student of those ids, looked up by a table:
/// what a report about many students does in one pass.
void ForEachListed(const std::vector<Value>& userids,
                   const std::function<void(LiveLessonStudent&, std::size_t)>& apply);
/// User id (as text) to red flowers, 0 where absent.
std::map<std::string, std::int64_t> GetRedFlowers();
struct Group {
  Value group;
  std::vector<LiveLessonStudent> students;
};
/// Grouped students by group, in list order within each; the groups in ascending order of value.
std::vector<Group> GetGroups();
std::vector<LiveLessonStudent> GetOtherStudents();
/// The groups 1, 2, 3 ... up to the first number that has none.
std::int64_t CountNumberedGroups();
/// The groups of the students, unless the room is a large class.
void GetLiveLessonData();
void GetTeacherName();
void CopyMatchCode();
/// Preset id (as text) to its text; fetched at the first call of a run.
const std::map<std::string, std::string>& GetBroadcastTips();
/// The last ask for the presets got none.
bool BroadcastTipsMissing();
/// Asks for the presets again when the last ask got none: their page opens.
void AskAgainForMissingBroadcastTips();

// The commands (LiveLessonCommands.cpp).

/// What a command for the others of the room says while the link to its server is down.
inline constexpr char kRoomUnreached[] = "和教室的连接断开了，大家收不到，请稍后再试";
/// Whether the link to the room's server is up, so that what is sent to the room reaches it.
bool RoomReached();
/// Sends a classroom command to the whole room; see the table of names in the .cpp. Whether
/// something ran.
bool RunRUZCommand(std::string_view commandName, const Value& params = {});
/// The students' quick tools 1, 3 and 4: a behaviour over one's head, once in 5 s.
void QuickOperation(int index);
/// Only for a listed student: that user's own display and everybody's copy of that player.
void SetHeadOnDisplay(std::int64_t entityid, int type, const Value& userid);
void SetHeadOnDisplaySelf(const Value& userid, int type);
void SetHeadOnDisplayBehaviorOthers(std::int64_t entityid, int type);
void ForcePlaymode(const Value& userid, int type, int mode);
Value GetGameModeState(const Value& index);
/// Whether the teacher keeps the signed-in user in play mode.
bool IsLockedIntoPlay();
/// Puts a locked student who has just gone into edit mode, by whatever road, back into play.
void KeepLockedInPlay();
void ChangeMode(std::string_view mode);
/// Bars the room for 300 s and goes back to the main hall; where the hall cannot be had for want of
/// the service, once it is back.
void KickOut();
/// The kicked-out user has left the room.
void EndDeparture();

// The saved switches (LiveLessonRoomState.cpp).

/// "global" with type 1 (all voice) or 2 (edit mode); "student" with type 1 (teacher's voice
/// permission), 2 (own microphone, no user id sent) or 3 (edit lock).
void SaveCacheData(std::string_view method, int type, int value, const Value& userid = {});
/// Posts a record of the room until the service has answered it: without an answer, or with a
/// fault of the service, it waits and goes again once the service answers anything, or every
/// 30 s, with the token of the user who made it. A newer record of the same non-empty `key`
/// replaces one still unsent, and ForgetUnsent drops it. `done` hears the service's answer, and
/// whether the room's saved state was loaded while the record waited.
using StoredHandler = std::function<void(const api::Response& answer, bool loadedMeanwhile)>;
void SendUntilStored(std::string url, Record body, std::string key, StoredHandler done);
void ForgetUnsent(std::string_view key);
/// The key of the unsent stay in the room of a match code.
std::string StayKey(std::int64_t matchCode);
/// The room's saved mode and switches; `ifSelf` when the user has just come in.
void LoadCacheData(bool ifSelf);
/// Applies an answer's `data` of get-info; what LoadCacheData does with it. A switch that this
/// client heard after `heardBefore` (a mark of HeardSwitches) is newer than the answer, which
/// leaves it as it is.
void ApplyRoomState(const Value& info, bool ifSelf,
                    std::uint64_t heardBefore = std::numeric_limits<std::uint64_t>::max());
/// Notes a switch of the room as it reaches this client: "mode" and "voice" for the room-wide
/// ones, "mode_self", "voice" or "voice_self" and a user id for a student's.
void HeardSwitch(std::string_view kind, const Value& userid = {});
/// A mark of the switches heard so far.
std::uint64_t HeardSwitches();

// The life cycle and the overlay (LiveLessonPages.cpp).

/// Connects the world events, once.
void OnInit(Lifetime& owner);
void OnWorldLoaded();
void OnWorldUnloaded();
/// Whether the wait for the multiplayer player runs, and its interval.
bool IsWaitingForPlayer();
std::chrono::milliseconds RuzDelay();
void ShowPage();
void CloseAllWindows();
/// While a phone's edit keys unfold in the left corner, the panels there (the tools and the
/// teacher's tool bar) step aside, and they come back when the keys fold.
void YieldToKeys(bool yield);
void Switch();
void ShowSubPage(std::string_view pageName);
void Grouping(const Value& num);
void AddStudentToGroup(const Value& group, const Value& userid);
std::string GetIconPath(std::string_view name);
/// The page window of a key of the page table ("left", "right", ...), possibly closed.
AdaptWindow Window(std::string_view key);
/// Whether a side panel (the quick broadcast or the flowers) stands where the mini chat would:
/// the chat is then kept aside, and comes back when the last panel closes.
bool HoldsChatAside();
/// Redraws that page after `delay` when it is open.
void RefreshPage(std::string_view key, Duration delay = {});

}  // namespace tovimar::lumiko::LiveLessonBasic
