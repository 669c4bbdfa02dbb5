#include <algorithm>

#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameWorld.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/NetClientHandler.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/PlayerInfo.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/PlayerManager.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Connection.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/Classroom.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonBasic.h"
#include "Mod/Lumiko/online/client/EntityHeadDisplay.h"
#include "Mod/Lumiko/online/client/GeneralGameClient.h"
#include "engine/data/Pattern.h"
#include "engine/runtime/Time.h"
#include "host/core/GameLogic.h"
#include "host/core/GameMode.h"
#include "host/core/LocalData.h"
#include "host/entities/EntityManager.h"
#include "host/online/UserRecord.h"
#include "host/view/SelectionManager.h"
#include "host/world/Game.h"

// The classroom's commands: what one client sends to the whole room through "/ruz cmd", and what
// every client does when a command ends in the controller.

namespace tovimar::lumiko::LiveLessonBasic {
namespace {

constexpr char kKickOutKey[] = "liveLessonKickOut";
constexpr int kCallRadius = 5;

bool InEditMode() { return Use<host::GameMode>().IsEditor(); }

/// The blocks that a student selected while the room let him build: in play nothing acts on them,
/// and his Esc would only let go of them instead of opening the menu.
void LetGoOfSelection() {
  if (!InEditMode()) Use<host::SelectionManager>().DeselectAllBlock();
}

std::string OwnNickname() {
  const auto& info = Use<host::UserRecord>().info;
  return info ? (*info)["nickname"].TextOr() : std::string();
}

std::string OwnIdText() { return AnnouncedId().ToString(); }

std::string Position(const host::BlockPos& pos) {
  return fmt::format("{},{},{}", pos.x, pos.y, pos.z);
}

/// A colour of the tip line: "#" and six or eight hex digits, or the default.
std::string TipColour(const Value& given) {
  static const Pattern kColour("^#%x%x%x%x%x%x%x?%x?$");
  const std::string colour = given.TextOr();
  return kColour.FoundIn(colour) && colour.size() != 8 ? colour : "#ff0000";
}

bool Relay(const std::string& text) { return host::GameLogic::RunCommand("/ruz cmd " + text); }

/// The commands that are there for the others of the room. While the link to the room's server
/// is down they would reach nobody and show on this screen only, as if they had gone out.
constexpr std::string_view kForTheRoom[] = {"broadcast",   "call",          "changeMode",
                                            "changeVoice", "redflower",     "kickout",
                                            "forceVoice",  "forceplaymode", "movegroup"};

std::string Number(const Value& value) {
  if (const auto number = value.ToInteger()) return std::to_string(*number);
  return {};
}

/// "toteacher": a local move onto the marked player, the last one deciding.
bool ToTeacher() {
  if (GetWorldInfo().Fields().empty()) return false;
  ruz::GeneralGameWorld* world = online::GeneralGameClient::Get().GetWorld();
  if (!world) return false;
  bool moved = false;
  for (const auto& [name, other] : world->GetPlayerManager().GetPlayers()) {
    const Record user = ruz::UserInfo::Read(other->GetPlayerInfo()["userinfo"]);
    if (!user["is_employee"].IsTruthy()) continue;
    moved = host::GameLogic::RunCommand("/goto " + Position(other->GetBlockPos())) || moved;
  }
  return moved;
}

bool RedFlower(const Value& params) {
  const auto index = params["index"].ToInteger();
  GetStudents();
  LiveLessonStudent* student = index ? StudentAt(*index) : nullptr;
  if (!student) return false;
  const std::int64_t num = params["num"].ToInteger().value_or(1);
  const std::string type = Number(params["type"]);
  const std::string line =
      fmt::format("liveLesson redflower -type={} -num={} -username={} -userid={}", type, num,
                  OptionText(student->name), student->userid.ToString());
  const Value userid = student->userid;
  const std::int64_t before = student->redflower.ToInteger().value_or(0);
  Relay(line);
  // The relay may have rebuilt the list: the count is found again by user id.
  GetStudents();
  const std::int64_t after = type == "1" ? before + num : before - num;
  FlowersGiven()[userid.ToString()] = after;
  if (LiveLessonStudent* counted = FindStudent(userid)) counted->redflower = after;
  RefreshPage("award", 200ms);
  return true;
}

}  // namespace

bool RoomReached() {
  if (const LinkCheck& check = Room().linkCheck) return check();
  const ruz::NetClientHandler* handler = online::GeneralGameClient::Get().GetWorldNetHandler();
  const auto& connection = handler ? handler->GetConnection() : nullptr;
  return connection && !connection->IsConnectionClosed();
}

bool RunRUZCommand(std::string_view commandName, const Value& params) {
  const std::string name(commandName);
  if (std::ranges::find(kForTheRoom, commandName) != std::end(kForTheRoom) && !RoomReached()) {
    Toast(host::L(kRoomUnreached), "255 0 0");
    return false;
  }
  if (name == "broadcast") {
    const std::string text = params["text"].TextOr();
    if (text.empty()) return false;
    const std::int64_t duration = params["duration"].ToInteger().value_or(3000);
    return Relay(
        fmt::format("tip -color {} -duration {} {}", TipColour(params["color"]), duration, text));
  }
  if (name == "call") {
    const auto& player = Use<host::EntityManager>().GetPlayer();
    if (!player) return false;
    return Relay(fmt::format("liveLesson call -position={} -r={}", Position(player->GetBlockPos()),
                             kCallRadius));
  }
  if (name == "changeMode") {
    // A named mode is given as it is: a switch that the service stored late goes to the room again.
    const std::string named = params["mode"].TextOr();
    const bool toGame = named.empty() ? InEditMode() : named == "game";
    const bool ran = Relay(fmt::format("liveLesson changemode -mode={}", toGame ? "game" : "edit"));
    if (ran) SaveCacheData("global", 2, toGame ? 0 : 1);
    return ran;
  }
  if (name == "entrance") {
    return Relay(fmt::format("liveLesson entrance -type={} -username={} -isteacher={} -userid={}",
                             Number(params["type"]), OptionText(OwnNickname()),
                             GetIdentity() ? "true" : "false", OwnIdText()));
  }
  if (name == "toteacher") return ToTeacher();
  if (name == "movegroup") {
    const std::string position = params["position"].TextOr();
    // Both become options of a command line that every client of the room runs.
    if (!IsPosition(position)) return false;
    const Value& group = params["group"];
    std::optional<std::int64_t> number =
        group.IsNil() ? GetStudentGroupByUserId(OwnId()) : group.ToInteger();
    if (!group.IsNil() && !group.IsNumber() && !(group.IsString() && number)) return false;
    // Without a usable group nobody would move.
    if (!number) return false;
    return Relay(fmt::format("liveLesson movegroup -group={} -position={}", *number, position));
  }
  if (name == "kickout" || name == "forceVoice" || name == "forceplaymode") {
    const auto userid = params["userid"].ToInteger();
    if (!userid) return false;
    if (name == "kickout") return Relay(fmt::format("liveLesson kickout -userid={}", *userid));
    if (name == "forceVoice") {
      return Relay(fmt::format("liveLesson forcevoice -type={} -userid={}", Number(params["type"]),
                               *userid));
    }
    return Relay(fmt::format("liveLesson forceplaymode -userid={} -type={} -mode={}", *userid,
                             Number(params["type"]), InEditMode() ? 1 : 0));
  }
  if (name == "redflower") return RedFlower(params);
  if (name == "refresh") return Relay("liveLesson refresh");
  if (name == "data") return Relay("liveLesson data");
  if (name == "changeVoice") {
    const auto type = params["type"].ToInteger().value_or(0);
    const bool ran = Relay(fmt::format("liveLesson voice -type={}", type));
    if (ran) SaveCacheData("global", 1, static_cast<int>(type));
    return ran;
  }
  if (name == "changeVoiceSelf") {
    return Relay(fmt::format("liveLesson voiceself -type={} -userid={}", Number(params["type"]),
                             OwnIdText()));
  }
  if (name == "camera")
    return Relay(fmt::format("liveLesson camera -type={}", Number(params["type"])));
  return Relay("tip -color #00ff00 -duration 3000 " + name);
}

void QuickOperation(int index) {
  Classroom& room = Room();
  const std::int64_t now = UnixTime();
  if (room.recordTime && now - *room.recordTime < kStudentBtnDelay) return;
  int type = 0;
  if (index == 1) type = 1;
  if (index == 3) type = 2;
  if (index == 4) type = 3;
  const BehaviourRow* behaviour = Behaviour(type);
  if (!behaviour) return;
  const std::string nickname = OwnNickname();
  if (!RunRUZCommand("broadcast",
                     Record{{"text", nickname + " " + behaviour->name},
                            {"duration", static_cast<std::int64_t>(kBehaviorDelay.count())}}))
    return;
  const auto& player = Use<host::EntityManager>().GetPlayer();
  Relay(fmt::format("liveLesson behavior -type={} -username={} -userid={} -entityid={}", type,
                    OptionText(nickname), OwnIdText(), player ? player->GetEntityId() : 0));
  room.recordTime = now;
}

void SetHeadOnDisplay(std::int64_t entityid, int type, const Value& userid) {
  if (!GetStudentIndexByUserId(userid)) return;
  // The actor's own client draws his own player, every other client the actor's figure.
  SetHeadOnDisplaySelf(userid, type);
  SetHeadOnDisplayBehaviorOthers(entityid, type);
}

void SetHeadOnDisplaySelf(const Value& userid, int type) {
  if (!SameUser(userid, OwnId())) return;
  ruz::GeneralGameWorld* world = online::GeneralGameClient::Get().GetWorld();
  if (!world) return;
  if (const auto& own = world->GetPlayerManager().GetMainPlayer())
    EntityHeadDisplay::ShowDisplay(own, true, type);
}

void SetHeadOnDisplayBehaviorOthers(std::int64_t entityid, int type) {
  ruz::GeneralGameWorld* world = online::GeneralGameClient::Get().GetWorld();
  if (!world) return;
  if (const auto other = world->GetPlayerManager().GetPlayerByEntityId(entityid))
    EntityHeadDisplay::ShowDisplay(other, false, type);
}

namespace {

/// The locked student's way back into play mode, and what tells him so.
void PutBackIntoPlay() {
  Toast(host::L("你已被禁用编辑模式"), "255 0 0");
  host::GameLogic::RunCommand("/mode game");
  LetGoOfSelection();
}

}  // namespace

void ForcePlaymode(const Value& userid, int type, int mode) {
  HeardSwitch("mode_self", userid);
  for (LiveLessonStudent& student : Room().students) {
    if (SameUser(student.userid, userid)) student.mode = type;
  }
  if (SameUser(userid, OwnId())) {
    if (type == 1) {
      PutBackIntoPlay();
    } else if (type == 0) {
      Toast(host::L("已取消禁用编辑模式"), "0 255 0");
      if (mode == 1) host::GameLogic::RunCommand("/mode edit");
    }
  }
  RefreshPage("right");
}

Value GetGameModeState(const Value& index) {
  const auto position = index.ToInteger();
  GetStudents();
  const LiveLessonStudent* student = position ? StudentAt(*position) : nullptr;
  return student ? student->mode : Value();
}

bool IsLockedIntoPlay() {
  const auto own = GetStudentIndexByUserId(OwnId());
  return own && GetGameModeState(*own).ToInteger() == 1;
}

void KeepLockedInPlay() {
  // The teacher is never listed, so he is never held.
  if (InEditMode() && IsInLiveLesson() && IsLockedIntoPlay()) PutBackIntoPlay();
}

void ChangeMode(std::string_view mode) {
  HeardSwitch("mode");
  if (IsLockedIntoPlay()) return;
  host::GameLogic::RunCommand(fmt::format("/mode {}", mode));
  if (mode == "game") {
    LetGoOfSelection();
    Toast(host::L("已切换为播放模式"), "255 191 0");
  } else {
    Toast(host::L("已切换为编辑模式"), "0 255 0");
  }
}

namespace {

using namespace std::chrono_literals;

/// How often a kicked-out user whose hall could not be had tries again while the service is away.
constexpr auto kDepartureAgainEvery = 10s;

/// The way to the hall of a user kicked out of a room. Without the service the hall cannot be had
/// and he stays in the room; he goes once it is back, or the kick would be lost.
struct Departure {
  Value room;
  Subscription failed;
  api::WhenServiceBack again;
};

void GoToTheHall() {
  Departure& departure = Use<Departure>();
  departure.again.Stop();
  if (!IsInLiveLesson() || !SameUser(GetWorldInfo()["id"], departure.room)) return EndDeparture();
  host::GameLogic::RunCommand("/connectLumiko 1");
}

}  // namespace

void EndDeparture() {
  Departure& departure = Use<Departure>();
  departure.room = Value();
  departure.failed = {};
  departure.again.Stop();
}

void KickOut() {
  const std::string key = OwnId().ToString() + kKickOutKey;
  host::LocalData& data = Use<host::LocalData>();
  Value barred = data.LoadLocalData(key, Record{});
  if (!barred.IsRecord()) barred = Record{};
  barred.Set(GetWorldInfo()["match_code"].ToString(), UnixTime());
  data.SaveLocalData(key, std::move(barred));
  Departure& departure = Use<Departure>();
  departure.room = GetWorldInfo()["id"];
  departure.failed = Use<host::Game>().loadFailed.Connect([](const std::string&) {
    Departure& stranded = Use<Departure>();
    if (!stranded.room.IsNil()) stranded.again.Start(GoToTheHall, kDepartureAgainEvery);
  });
  host::GameLogic::RunCommand("/connectLumiko 1");
}

}  // namespace tovimar::lumiko::LiveLessonBasic
