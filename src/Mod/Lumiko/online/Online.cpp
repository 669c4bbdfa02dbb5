/*
 * Registers the education client with the multiplayer host and carries out its command lines,
 * whether they start in this client or are relayed by the server. A lesson line enters LiveLesson,
 * which finds its row in kLessonEvents, checks that a lesson is on and that the sender fits the
 * row, and then runs the row's function. Tag-game lines go through AutoRoom to counters and tips,
 * and ConnectLumiko asks the web service about a plain world number before it connects. Init sets
 * this up once; Running holds the timers and the lifetime that outlast a single command.
 */
#include "Mod/Lumiko/online/Online.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <numbers>

#include "Mod/DivivurOravEroruvAra/Core/Client/CommandText.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameWorld.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/PlayerManager.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketGeneral.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/WrittenPacket.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/Classroom.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonBasic.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonEntrance.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonSettlement.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonVideo.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "Mod/Lumiko/online/ServerLines.h"
#include "Mod/Lumiko/online/client/GeneralGameClient.h"
#include "Mod/Lumiko/online/client/NetClientHandler.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/core/Text.h"
#include "engine/data/PlayToken.h"
#include "engine/runtime/Timer.h"
#include "host/core/CmdParser.h"
#include "host/core/CommandManager.h"
#include "host/core/Events.h"
#include "host/core/GameLogic.h"

namespace tovimar::lumiko::Online {
namespace {

using LiveLessonBasic::OwnId;

constexpr auto kTipTime = 3s;
// With kEntrancePasses at 240, a check that never gets through ends after about two minutes: 240
// passes, half a second apart.
constexpr auto kEntranceCheck = 500ms;
constexpr char kGreen[] = "0 255 0";

struct Running {
  // A list, because each check's callback keeps a reference to its own element. Adding or erasing
  // other elements leaves that reference valid, which a vector would not guarantee.
  std::list<Timer> entranceChecks;
  /// What must wait until the packet that asked for it has been handled.
  std::vector<Timer> deferred;
  // Web answers are bound to this, as in ConnectLumiko, so they are tied to Running and not to the
  // call that asked.
  Lifetime lifetime;
};

ruz::RUZ& Ruz() { return Use<ruz::RUZ>(); }

/// The host's tip line; the text is shown as it is, so a name cannot become an option.
void Tip(std::string text, std::string_view colour = host::kNoticeWhite) {
  host::GameLogic::AddBBS(
      {.id = "tip", .text = std::move(text), .duration = kTipTime, .color = std::string(colour)});
}

bool IsOwn(const Value& userid) { return LiveLessonBasic::SameUser(userid, OwnId()); }

struct SubCommand {
  std::string name;
  Record options;
};

// Splits off the first word and parses the rest as options: "movestudent -userid=5
// -position=1,2,3" gives the name "movestudent" and a record with userid and position. An empty
// line gives an empty name, which the callers match with no subcommand.
SubCommand ReadSubCommand(std::string_view text) {
  host::CmdParser parser(text);
  const std::string name = parser.ParseString().value_or("");
  return {name, ruz::ParseOptions(parser.Rest()).options};
}

// Runs the task from a timer with no delay, after the caller has returned. Timers that have fired
// are swept out on the next call, so the vector does not grow with every task.
void Defer(std::function<void()> task) {
  auto& deferred = Use<Running>().deferred;
  std::erase_if(deferred, [](const Timer& timer) { return !timer.IsActive(); });
  deferred.push_back(Timer::After(0ms, std::move(task)));
}

// The flag is set before the command runs, so whatever the command does at once already finds it
// true.
void StartConnect(const std::string& text) {
  Use<SystemLumiko>().isRUZConnecting = true;
  host::GameLogic::RunCommand("/ruz connect -app=Lumiko " + text);
}

// Gives nothing without a world. The room points into the players' own info records and copies
// none of them, so it is for use at once and must not be kept while players may leave.
std::optional<CommonFunc::Room> RoomOfClient() {
  ruz::GeneralGameWorld* world = online::GeneralGameClient::Get().GetWorld();
  if (!world) return std::nullopt;
  ruz::PlayerManager& players = world->GetPlayerManager();
  CommonFunc::Room room;
  if (const auto& own = players.GetMainPlayer()) {
    room.own =
        CommonFunc::RoomPlayer{.playerInfo = &own->GetPlayerInfo(), .position = own->GetPosition()};
  }
  for (const auto& [name, other] : players.GetPlayers()) {
    // A player whose info has no "userinfo" yet is left out, so the room may list fewer others
    // than the world holds.
    if (!other->GetPlayerInfo().Contains("userinfo")) continue;
    room.others.push_back(
        {.playerInfo = &other->GetPlayerInfo(), .position = other->GetPosition()});
  }
  return room;
}

// The tag game.

std::string_view Escalation(std::int64_t count) {
  // Tested from the highest threshold down, so 13 and more take the first text, 9 to 12 the second
  // and 4 to 8 the third. Below 4 the result is empty and AutoRoom shows no second tip.
  if (count >= 13) return "已经主宰比赛了";
  if (count >= 9) return "已经无人能挡了";
  if (count >= 4) return "已经接近暴走了";
  return {};
}

// The live lesson.

/// The entrance check of one "entrance" event: true when it got through.
bool EntrancePass(const Value& userid) {
  // False means "try again on the next pass": no world yet, no main player, or a main player whose
  // user info has not come. Nothing has been changed by then, so repeating the pass does no harm.
  ruz::GeneralGameWorld* world = online::GeneralGameClient::Get().GetWorld();
  if (!world) return false;
  ruz::PlayerManager& players = world->GetPlayerManager();
  const auto& own = players.GetMainPlayer();
  if (!own || !own->GetPlayerInfo().Contains("userinfo")) return false;

  // This puts a "Worlds" request in the send queue. The loop below reads the answer that is held
  // now, so a fresh count may take effect in a later pass.
  host::GameLogic::RunCommand("/brindlemoor worlds");
  const std::string code = LiveLessonBasic::GetWorldInfo()["match_code"].ToString();
  bool occupied = false;
  for (const Value& line : Use<online::ServerLines>().worlds.Items()) {
    // Item 6 is the world's name, which is compared with the room's match code, and item 0 is its
    // head count. A count that is missing or no number is taken as 0.
    if (line.At(6).ToString() == code && line.At(0).ToInteger().value_or(0) > 0) occupied = true;
  }
  const auto& students = LiveLessonBasic::GetPlayers();
  // Other figures are here and the server counts people in the room, yet the lesson knows none of
  // them: their data is still on its way, so the pass fails. Someone alone in the world gets
  // through at once.
  if (!players.GetPlayers().empty() && students.empty() && occupied) return false;

  if (const auto entity = LiveLessonBasic::GetStudentEntityIdByUserId(userid)) {
    LiveLessonBasic::SetHeadOnDisplay(*entity, 0, userid);
  }
  LiveLessonBasic::GetLiveLessonData();
  LiveLessonBasic::LoadCacheData(IsOwn(userid));
  return true;
}

// Starts a repeated check for one entrance event. Several can run side by side, each with its own
// slot and its own count of passes. Stopped ones are erased here and not in their own callback,
// which would destroy the timer that is running it.
void StartEntranceCheck(const Value& userid) {
  Running& running = Use<Running>();
  auto& checks = running.entranceChecks;
  std::erase_if(checks, [](const Timer& timer) { return !timer.IsActive(); });
  // Shared, so that every copy of the callback counts on the same number.
  auto passes = std::make_shared<int>(0);
  auto& slot = checks.emplace_back();
  // A check of the room ends with the stay in it, also the one that the own leaving starts: in
  // the hall it would take the room's saved mode and switches to the hall.
  const auto check = [userid, passes, &slot, stay = LiveLessonBasic::Room().stay] {
    if (stay != LiveLessonBasic::Room().stay || !LiveLessonBasic::IsInLiveLesson()) {
      return slot.Stop();
    }
    // The count goes up after a failed pass alone, since a successful one ends the condition
    // early. The 240th failure stops the check.
    if (EntrancePass(userid) || ++*passes >= kEntrancePasses) slot.Stop();
  };
  slot = Timer::Every(0ms, kEntranceCheck, check);
}

// Type 1 is an arrival and type 2 a departure; another type shows no tip. The entrance check
// starts in every case, so the room's data is also read again after somebody has left.
void Entrance(const Record& options) {
  // The flag may come as a boolean or as the text "true", depending on how the line was parsed.
  const bool teacher = options["isteacher"] == true || options["isteacher"] == "true";
  const std::string name = options["username"].TextOr();
  const auto type = options["type"].ToInteger();
  std::string text;
  if (type == 1) {
    text = teacher ? host::L("老师 {} 进来了", name) : host::L("学生 {} 进来了", name);
    if (teacher) LiveLessonVideo::SwitchCamera(1);
  } else if (type == 2) {
    text = teacher ? host::L("老师 {} 离开了", name) : host::L("学生 {} 离开了", name);
  }
  if (!name.empty() && !text.empty()) Tip(text, kGreen);
  StartEntranceCheck(options["userid"]);
}

/// "position" as three whole numbers.
std::optional<std::array<std::int64_t, 3>> Coordinates(std::string_view text) {
  const auto parts = text::Split(text, ",");
  if (parts.size() != 3) return std::nullopt;
  std::array<std::int64_t, 3> xyz{};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto value = text::ParseInteger(parts[i]);
    // One negative or unreadable part rejects the whole position: "10,5,20" passes, "10,-5,20" and
    // "10,5" do not.
    if (!value || *value < 0) return std::nullopt;
    xyz[i] = *value;
  }
  return xyz;
}

// Places this client's student on an arc around the centre, facing it. Each client works out its
// own place from its index in the student list, so the clients need no further messages, but they
// must hold the same list to avoid sharing a place.
void Call(const Record& options) {
  const auto centre = Coordinates(options["position"].TextOr());
  if (!centre) return;
  const double r = options["r"].ToNumber().value_or(0);
  const auto place = LiveLessonBasic::GetStudentIndexByUserId(OwnId());
  // A user who has no place among the students, such as the teacher, stays where he is.
  if (!place) return;
  double i = static_cast<double>(*place);
  double n = static_cast<double>(LiveLessonBasic::GetStudents().size());
  // Up to seven students stand on a half circle, more on a full one.
  const double total = n > 7 ? 360 : 180;
  // An even number is shifted by half a step to lie evenly about 0 degrees. With places counted
  // from 1, four students stand at 67.5, 22.5, -22.5 and -67.5 degrees. An odd number loses one
  // from the divisor, so five stand at 90, 45, 0, -45 and -90.
  if (static_cast<std::int64_t>(n) % 2 == 0) {
    i += 0.5;
  } else {
    n -= 1;
  }
  // A single student leaves n at 0 after the subtraction above; he stands at 0 degrees, and the
  // division by zero is avoided.
  const double degrees = n == 0 ? 0 : 90 - (i - 1) * (total / n);
  const double a = degrees * std::numbers::pi / 180;
  const auto [x, y, z] = *centre;
  // Rounds down to a block, also below zero, where a plain cast would round towards zero. With
  // centre 100,5,200, r 4 and 67.5 degrees, the offsets 1.53 and 3.70 give 101 and 203.
  const auto x1 = static_cast<std::int64_t>(std::floor(static_cast<double>(x) + r * std::cos(a)));
  const auto z1 = static_cast<std::int64_t>(std::floor(static_cast<double>(z) + r * std::sin(a)));
  host::GameLogic::RunCommand(fmt::format("/goto {},{},{}", x1, y, z1));
  // Comes after the move, since the direction to the centre depends on the new place.
  host::GameLogic::RunCommand(fmt::format("/lookat {},{},{}", x, y, z));
}

/// Whether the server of the world vouches for the ids of the senders.
bool AreIdsChecked() {
  const ruz::NetClientHandler* handler = online::GeneralGameClient::Get().GetWorldNetHandler();
  return handler && handler->AreIdsChecked();
}

/// The user info of the player who sent a relayed line; empty when the server named nobody whom
/// this world knows.
Record RelaySender(const ruz::Sender& relay) {
  ruz::GeneralGameWorld* world = online::GeneralGameClient::Get().GetWorld();
  if (!world || !relay.entityId) return Record{};
  const auto sender = world->GetPlayerManager().GetPlayerByEntityId(*relay.entityId);
  // The figure found by entity id must also carry the name that the server gave for the sender;
  // otherwise nobody is returned.
  if (!sender || sender->GetUserName() != relay.name) return Record{};
  return ruz::UserInfo::Read(sender->GetPlayerInfo()["userinfo"]);
}

/// Whether the relayed line that runs now was sent by the user it names, and by his figure where
/// it names one.
bool IsFromUser(const Record& options) {
  const ruz::Sender* relay = ruz::NetClientHandler::CurrentSender();
  // No current sender means that the line was not relayed: it is this client's own and is
  // accepted.
  if (!relay) return true;
  if (options.Contains("entityid") && options["entityid"].ToInteger() != relay->entityId)
    return false;
  if (AreIdsChecked()) return relay->Is(play_token::kLumiko, options["userid"]);
  // Nobody's id is checked there: the sender's figure is the best that can be had.
  return LiveLessonBasic::SameUser(RelaySender(*relay)["id"], options["userid"]);
}

int Number(const Value& value) { return static_cast<int>(value.ToInteger().value_or(0)); }

void RedFlower(const Record& options) {
  if (options["type"].ToString() == "1") {
    Tip(host::L("{}收到老师奖励的小红花，表现太棒了！", options["username"].TextOr()), kGreen);
  }
}

void Behaviour(const Record& options) {
  const auto type = options["type"].ToInteger();
  const auto entity = options["entityid"].ToInteger();
  // Accepts types 0 to 3 and needs a whole-number entity id. Anything else is dropped before it
  // reaches the head display.
  if (!type || *type < 0 || *type > 3 || !entity) return;
  LiveLessonBasic::SetHeadOnDisplay(*entity, static_cast<int>(*type), options["userid"]);
}

/// The teacher's client answers a student's wish to come over with a move to where he stands.
void ToTeacher(const Record& options) {
  const Value& userid = options["userid"];
  ruz::GeneralGameWorld* world = online::GeneralGameClient::Get().GetWorld();
  const auto& own = world ? world->GetPlayerManager().GetMainPlayer() : nullptr;
  // A missing world leaves own null too, so this one test covers both. The user id must be a whole
  // number because it is written into a command line below.
  if (!own || !LiveLessonBasic::GetIdentity() || !userid.ToInteger()) return;
  const host::BlockPos pos = own->GetBlockPos();
  host::GameLogic::RunCommand(
      fmt::format("/ruz cmd liveLesson movestudent -userid={} -position={},{},{}",
                  *userid.ToInteger(), pos.x, pos.y, pos.z));
}

void MoveStudent(const Record& options) {
  const std::string position = options["position"].TextOr();
  // Every client in the room gets the line and the one whose user is named moves. The position is
  // checked first because it is pasted into a command as text.
  if (IsOwn(options["userid"]) && LiveLessonBasic::IsPosition(position)) {
    host::GameLogic::RunCommand("/goto " + position);
  }
}

void MoveGroup(const Record& options) {
  const std::string position = options["position"].TextOr();
  const auto group = options["group"].ToInteger();
  if (group && LiveLessonBasic::IsPosition(position) &&
      LiveLessonBasic::GetStudentGroupByUserId(OwnId()) == group) {
    host::GameLogic::RunCommand("/goto " + position);
  }
}

void ChangeMode(const Record& options) {
  const std::string mode = options["mode"].TextOr();
  if (mode == "game" || mode == "edit") LiveLessonBasic::ChangeMode(mode);
}

/// Whom a relayed line must come from for the room to act on it.
enum class Sender {
  Anyone,
  /// The teacher's tools and what only his client answers.
  Teacher,
  /// A student's report about himself, which names his user id.
  NamedUser,
};

// A row that names no sender is run for anyone, so a new teacher's tool must state
// Sender::Teacher. The function is a plain pointer, which lets the table be constexpr; a lambda in
// it cannot capture anything.
struct LessonEvent {
  std::string_view name;
  void (*run)(const Record& options);
  Sender sender = Sender::Anyone;
};

/// What every client of the room does with a relayed "liveLesson" line.
constexpr LessonEvent kLessonEvents[] = {
    {"redflower", RedFlower, Sender::Teacher},
    {"entrance", Entrance},
    {"behavior", Behaviour, Sender::NamedUser},
    {"toteacher", ToTeacher},
    {"movestudent", MoveStudent, Sender::Teacher},
    {"movegroup", MoveGroup},
    {"call", Call, Sender::Teacher},
    {"kickout",
     [](const Record& options) {
       if (IsOwn(options["userid"])) Defer([] { LiveLessonBasic::KickOut(); });
     },
     Sender::Teacher},
    {"forceplaymode",
     [](const Record& options) {
       LiveLessonBasic::ForcePlaymode(options["userid"], Number(options["type"]),
                                      Number(options["mode"]));
     },
     Sender::Teacher},
    {"refresh",
     [](const Record&) {
       for (const std::string_view page : {"right", "video", "right_btns"})
         LiveLessonBasic::RefreshPage(page);
     }},
    {"data", [](const Record&) { LiveLessonBasic::GetLiveLessonData(); }},
    {"settlement", [](const Record&) { LiveLessonSettlement::StudentSettlement(); },
     Sender::Teacher},
    {"classover", [](const Record&) { LiveLessonSettlement::ClassOverTimer(); }, Sender::Teacher},
    {"voice", [](const Record& options) { LiveLessonVideo::ChangeVoice(Number(options["type"])); },
     Sender::Teacher},
    {"voiceself",
     [](const Record& options) {
       LiveLessonVideo::ChangeVoiceSelf(Number(options["type"]), options["userid"]);
     },
     Sender::NamedUser},
    {"forcevoice",
     [](const Record& options) {
       LiveLessonVideo::ForceVoice(Number(options["type"]), options["userid"]);
     },
     Sender::Teacher},
    {"camera",
     [](const Record& options) { LiveLessonVideo::SwitchCamera(Number(options["type"])); },
     Sender::Teacher},
    {"changemode", ChangeMode, Sender::Teacher},
};

}  // namespace

bool IsFromTeacher() {
  const ruz::Sender* relay = ruz::NetClientHandler::CurrentSender();
  if (!relay) return true;
  // The parts stand in this order so that the user id is read last, once the server's check of
  // ids, the verification and the issuer have held.
  return AreIdsChecked() && relay->IsVerified() && relay->issuer == play_token::kLumiko &&
         LiveLessonBasic::IsTeacher(*relay->userId);
}

bool AreTeacherCommandsOff() {
  const ruz::NetClientHandler* handler = online::GeneralGameClient::Get().GetWorldNetHandler();
  return handler && handler->GetPlayer() && !handler->AreIdsChecked();
}

std::size_t RunningEntranceChecks() {
  // Stopped checks stay in the list until the next check starts, so the active ones are counted
  // and not the list's size.
  const auto& checks = Use<Running>().entranceChecks;
  return static_cast<std::size_t>(
      std::ranges::count_if(checks, [](const Timer& timer) { return timer.IsActive(); }));
}

void Init(Lifetime& owner) {
  Ruz().RegisterClientClass("Lumiko", online::GeneralGameClient::Shared());
  CommonFunc::SetRoomSource(RoomOfClient);
  RegisterCommand(owner);
  // A check waits for the world in which it began.
  owner.Keep(Use<host::Events>().AddEventListener(host::kWorldUnloaded, [](const Value&) {
    // Stops the timers but keeps the elements; StartEntranceCheck erases them later.
    for (Timer& check : Use<Running>().entranceChecks) check.Stop();
  }));
}

void RegisterCommand(Lifetime& owner) {
  host::CommandManager& commands = Use<host::CommandManager>();
  // The command returns the same empty result whatever the handler did, so a line that a handler
  // ignores is not reported to the caller. The registration lasts as long as the owner that keeps
  // it.
  const auto add = [&](std::string name, std::string quickRef, std::string desc,
                       void (*handler)(std::string_view)) {
    owner.Keep(commands.Register({.name = std::move(name),
                                  .quickRef = std::move(quickRef),
                                  .desc = std::move(desc),
                                  .handler = [handler](const host::CommandCall& call) {
                                    handler(call.text);
                                    return Result<>{};
                                  }}));
  };
  add("connectLumiko", "/connectLumiko [worldId] [parallelWorldName]",
      host::L("进入联机澜苔乡\n"
              "worldId 为世界ID(未指定或为0则联机当前世界或默认世界)\n"
              "parallelWorldName 平行世界名, 可选. 指定世界的副本世界\n"
              "示例:\n"
              "connectLumiko       联机当前世界或默认世界\n"
              "connectLumiko 145   联机世界145\n"
              "connectLumiko 145 parallel   联机世界145的平行世界parallel"),
      ConnectLumiko);
  add("brindlemoor", "/brindlemoor subcmd",
      host::L("worldInfo 获取澜苔乡当前所有世界分线数据\n"
              "\t/brindlemoor worldInfo\n"
              "worldKey 获取澜苔乡当前世界信息\n"
              "\t/brindlemoor worldKey"),
      Brindlemoor);
  add("autoroom", "/autoroom subcmd", "", AutoRoom);
  add("liveLesson", "/liveLesson subcmd", "", LiveLesson);
  add("liveLessonEntrance", "/liveLessonEntrance [matchCode] [limit]",
      host::L("matchCode 匹配码,6位数字,不存在或错误的匹配码将进入指定的试听课世界\n"
              "limit 最大人数限制,包含老师得最大人数 普通用户身份不能超过这个上限,员工身份无视"),
      LiveLessonEntrance);
}

void ConnectLumiko(std::string_view given) {
  std::string text(given);
  // The added option makes the text more than digits, so these two worlds skip the web lookup
  // below and connect directly.
  if (text == "1" || text == "50001") text = "-isSyncCmd " + text;
  // The world in hand is left by the connect, once the next world has come; a world that cannot
  // be had keeps the player where he is.
  if (!text::IsDigits(text)) return StartConnect(text);
  api::Send({.url = "/worlds/wevora/" + text},
            Use<Running>().lifetime.Bind([text](const api::Response& answer) {
              if (!answer.Succeeded()) {
                Utils::Toast(answer.data["message"].TextOr(), "#FF0000");
                return;
              }
              StartConnect(text);
            }));
}

void Brindlemoor(std::string_view text) {
  Ruz().INFO.Format("brindlemoor {}", text);
  ruz::NetClientHandler* handler = online::GeneralGameClient::Get().GetWorldNetHandler();
  if (!handler) return;
  const std::string sub = host::CmdParser(text).ParseString().value_or("");
  constexpr std::pair<std::string_view, std::string_view> kRequests[] = {
      {"worldInfo", "WorldInfo"}, {"worldKey", "WorldKey"}, {"worlds", "Worlds"}};
  // An unknown subcommand matches no row and sends nothing. EntrancePass depends on the "worlds"
  // row.
  for (const auto& [name, cmd] : kRequests) {
    if (sub == name) {
      handler->AddToSendQueue(ruz::PacketGeneral("BrindleMoor", Record{{"cmd", std::string(cmd)}}));
    }
  }
}

void AutoRoom(std::string_view text) {
  Ruz().INFO.Format("autoroom {}", ruz::MaskPasswordOption(text));
  const auto [sub, options] = ReadSubCommand(text);
  if (sub != "catch" && sub != "catched") return;
  // The sender fills it from its players' counters; anything else is no catch of ours.
  const auto catches = options["catchnum"].ToInteger();
  if (!catches) return;
  // One more than the number sent: a catchnum of 3 makes 4 and brings the first escalation text,
  // while 2 makes 3 and brings none.
  const std::int64_t count = *catches + 1;
  const std::string username = options["username"].TextOr();
  const std::string target = options["targetusername"].TextOr();
  std::string caught, catcher;
  // The two lines tell the same event from opposite sides. In "catched" the user was caught by the
  // target, in "catch" the user caught the target. Each client changes its counters if its own
  // user is one of the two, and both branches fill caught and catcher for the tips.
  if (sub == "catched") {
    if (IsOwn(options["userid"])) {
      CommonFunc::AddCatchedNum();
    } else if (IsOwn(options["targetuserid"])) {
      CommonFunc::AddCatchNum();
    }
    caught = username;
    catcher = target;
  } else {
    if (IsOwn(options["userid"])) {
      CommonFunc::AddCatchNum();
    } else if (IsOwn(options["targetuserid"])) {
      // The "catch" line also turns the target into a caught player; the "catched" branch changes
      // counters alone.
      CommonFunc::SetRoomPlayerType(CommonFunc::kCaught);
      CommonFunc::AddCatchedNum();
    }
    caught = target;
    catcher = username;
  }
  Tip(caught + host::L("被抓了"));
  if (const std::string_view more = Escalation(count); !more.empty()) {
    Tip(catcher + host::L(more));
  }
}

void LiveLesson(std::string_view text) {
  Ruz().INFO.Format("liveLesson {}", text);
  const auto [sub, options] = ReadSubCommand(text);
  // Looks the event up by name. An unknown name ends here, before the checks of lesson and sender.
  const auto event = std::ranges::find(kLessonEvents, sub, &LessonEvent::name);
  if (event == std::end(kLessonEvents)) return;
  // A lesson's line relayed in another world, such as the teacher's settlement answered after he
  // went back to the hall, is no lesson of anybody's there.
  if (!LiveLessonBasic::IsInLiveLesson()) {
    Ruz().INFO.Format("liveLesson {} outside a lesson", sub);
    return;
  }
  if (event->sender == Sender::Teacher && !IsFromTeacher()) {
    Ruz().INFO.Format("liveLesson {} was not sent by the teacher", sub);
    return;
  }
  if (event->sender == Sender::NamedUser && !IsFromUser(options)) {
    Ruz().INFO.Format("liveLesson {} was not sent by the user it names", sub);
    return;
  }
  event->run(options);
}

void LiveLessonEntrance(std::string_view text) {
  const auto words = text::Words(text);
  // "123456 20" gives the code "123456" and the limit "20", still as text. A missing code is
  // passed on as an empty string and a missing limit as an empty Value; further words are ignored.
  const std::string code = words.empty() ? "" : words[0];
  const Value limit = words.size() > 1 ? Value(words[1]) : Value();
  lumiko::LiveLessonEntrance::EnterRoomAudition(Value(), code, limit, Value());
}

}  // namespace tovimar::lumiko::Online
