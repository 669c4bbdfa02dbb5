#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonEntrance.h"

#include <algorithm>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonBasic.h"
#include "Mod/Lumiko/online/client/Config.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Text.h"
#include "engine/runtime/Time.h"
#include "host/core/GameLogic.h"
#include "host/core/LocalData.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko::LiveLessonEntrance {
namespace {

constexpr std::size_t kCodeLength = 6;

struct State {
  bool entering = false;
  Lifetime lifetime;
};

void Toast(std::string text) {
  host::GameLogic::AddBBS(
      {.id = "CodeGlobals", .text = std::move(text), .duration = 3s, .color = host::kNoticeRed});
}

bool IsEmployee() {
  const auto& info = Use<host::UserRecord>().info;
  return info && (*info)["is_employee"].ToString() == "1";
}

bool IsMatchCode(std::string_view code) {
  return code.size() == kCodeLength &&
         std::ranges::all_of(code, [](char c) { return c >= '0' && c <= '9'; });
}

void GoToTrial() { host::GameLogic::RunCommand(fmt::format("/connectLumiko {}", kTrialWorld)); }

/// The seconds that the user is still kept out of the room with that code; 0 for none.
std::int64_t KickOutLeft(std::string_view code) {
  const auto& id = Use<host::UserRecord>().id;
  if (!id) return 0;
  const Value barred =
      Use<host::LocalData>().LoadLocalData(std::to_string(*id) + "liveLessonKickOut", Record{});
  const auto since = barred[code].ToInteger();
  if (!since) return 0;
  return std::max<std::int64_t>(0, *since + kKickOutSeconds - UnixTime());
}

std::string ConnectLine(const Value& room) {
  const auto server = online::DefaultServer(online::ServerTable::Course);
  std::string line = "/connectLumiko -no=1 -isSyncBlock -isSyncCmd ";
  if (room["branch_type"].ToInteger() == 2) line += "-isSyncGroup ";
  line += "-areaSize=10000 ";
  if (server) line += fmt::format("-serverIp={} -serverPort={} ", server->host, server->port);
  return line + fmt::format("{} {}", room["wev_ora_id"].ToString(), room["match_code"].ToString());
}

void Enter(const Value& room) {
  Use<SystemLumiko>().LiveLessonData = room;
  const std::string line = ConnectLine(room);
  Use<SystemLumiko>().isLoadingLiveLesson = true;
  host::GameLogic::RunCommand(line);
}

}  // namespace

void EnterRoomAudition(std::string_view matchCode, const Value& limit) {
  if (IsEmployee() || limit.IsNil()) return EnterRoom(matchCode);
  State& state = Use<State>();
  api::Send(
      {.url = "/online/get-worlds-peo-num"},
      state.lifetime.Bind([code = std::string(matchCode), limit](const api::Response& answer) {
        if (!answer.Succeeded()) return Toast(answer.data["message"].TextOr());
        std::int64_t count = 0;
        for (const auto& [key, players] : answer.data["data"].Fields()) {
          const auto fields = text::Split(key, "_");
          if (fields.size() > 4 && fields[4] == code) count += players.ToInteger().value_or(0);
        }
        if (count >= limit.ToInteger().value_or(0)) {
          return Toast(host::L("此课程人数已满,请选择其他课程。"));
        }
        host::ApplyFilters("ClickStatistics",
                           {Record{{"track_id", 197}, {"track_scene", 24}, {"track_type", 3}}});
        EnterRoom(code);
      }));
}

void EnterRoom(std::string_view code) {
  State& state = Use<State>();
  if (state.entering) return;
  if (!IsMatchCode(code)) return GoToTrial();
  state.entering = true;
  api::Send({.url = "/class-room/enter", .query = Record{{"match_code", std::string(code)}}},
            state.lifetime.Bind([&state, code = std::string(code)](const api::Response& answer) {
              state.entering = false;
              if (!answer.Succeeded() || !answer.data["data"].IsRecord()) return GoToTrial();
              if (const std::int64_t left = KickOutLeft(code); left > 0) {
                return Toast(host::L("你已被踢出房间，请{}秒后再试。", left));
              }
              Enter(answer.data["data"]);
            }));
}

}  // namespace tovimar::lumiko::LiveLessonEntrance
