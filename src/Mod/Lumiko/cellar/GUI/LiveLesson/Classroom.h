#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonBasic.h"
#include "engine/core/Lifetime.h"
#include "engine/runtime/Timer.h"

// What the classroom controller's files share; no other module includes it.
namespace tovimar::lumiko::LiveLessonBasic {

/// The controller's state for the run: `Use<Classroom>()`.
struct Classroom {
  std::vector<LiveLessonStudent> students;
  /// Whether a list exists in this room.
  bool built = false;
  PlayerSource source;
  LinkCheck linkCheck;
  bool ifGroupedFlag = false;
  /// The group list found no service: asked again once it is back, while in the room.
  api::WhenServiceBack groupsAgain;
  bool groupsUnderWay = false;
  std::string teacherName;
  /// The teacher's name found no service: asked again once it is back, while in the room.
  api::WhenServiceBack teacherNameAgain;
  bool teacherNameUnderWay = false;
  std::map<std::string, std::string> broadcastTips;
  bool broadcastAsked = false;
  /// The last ask for the presets got none: the page says so, and asks again when it opens and,
  /// while it is open, once the service is back.
  bool broadcastMissing = false;
  bool broadcastUnderWay = false;
  api::WhenServiceBack broadcastAgain;

  /// The room's switches by kind (and user id) with the mark of the last one heard of each, so
  /// that a saved state asked for before it cannot take the room back past it.
  std::map<std::string, std::uint64_t, std::less<>> switchesHeard;
  std::uint64_t lastSwitchHeard = 0;
  /// Rises as each world is left: the room's saved state asked for in one stay is not applied
  /// in the hall, nor in a later stay.
  std::uint64_t stay = 0;

  /// Seconds of the last quick behaviour.
  std::optional<std::int64_t> recordTime;

  // The life cycle.
  std::chrono::milliseconds ruzDelay = kFirstRuzDelay;
  Timer wait;
  int tries = 0;
  std::optional<std::int64_t> startTime;
  std::string entryAt;
  std::string leaveAt;
  /// The record of the room whose world is loaded: an entry into another room replaces the room
  /// record before this world unloads.
  Value liveRoom;

  // The overlay: one window per key of the page table.
  std::map<std::string, AdaptWindow, std::less<>> windows;
  bool windowOpenFlag = false;
  int windowRightWidth = 355;
  std::string tipBoardFlag;
  /// The mini chat window was shown when a panel on the left, where it lies, opened: it comes back
  /// when the last of them closes.
  bool chatAside = false;
  /// The panels on the left that stepped aside for a phone's edit keys unfolded over them, to come
  /// back when the keys fold.
  std::vector<std::string> yieldedToKeys;
  /// The user ids of the students as the pages last drew them, and the watch that draws the pages
  /// again when the room's players change without a message of the room: a server that goes takes
  /// everybody away, and one that comes back brings them without a new entrance.
  std::vector<std::string> drawnRoster;
  /// The students as the watch last saw them, and those whom it saw go: one who comes back
  /// without an entrance, as with his server, takes the room's saved switches again.
  std::vector<std::string> watchedRoster;
  std::set<std::string> goneFromRoster;
  Timer rosterWatch;
  /// The red flowers that this client gave in the room of `flowersRoom`, by user id: a pupil who
  /// goes and comes back, the room's server that restarts and the teacher who leaves and comes
  /// back find them again, as the settlement counts them.
  std::string flowersRoom;
  std::map<std::string, std::int64_t> flowersGiven;
  /// The student whom the group window puts into a group.
  Value groupwindowUser;
  bool initialised = false;

  Lifetime lifetime;
};

Classroom& Room();
/// The red flowers given in the room whose record is loaded; another room's are forgotten.
std::map<std::string, std::int64_t>& FlowersGiven();
/// A toast of the classroom: no id, 3000 ms, a colour of three decimals.
void Toast(std::string text, std::string_view colour);
/// The service's failure: its message, "CodeGlobals", 3000 ms, red.
void ShowFailure(const api::Response& answer);
/// The open page of the group toggle, the group page or the grouping board; none when closed.
AdaptWindow OpenGroupPage();

}  // namespace tovimar::lumiko::LiveLessonBasic
