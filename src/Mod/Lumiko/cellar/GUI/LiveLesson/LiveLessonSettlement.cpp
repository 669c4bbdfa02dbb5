#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonSettlement.h"

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonBasic.h"
#include "engine/core/Lifetime.h"
#include "engine/runtime/Timer.h"
#include "host/core/GameLogic.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko::LiveLessonSettlement {
namespace {

constexpr auto kClosing = 300s;

struct State {
  bool requesting = false;
  Timer closing;
  Lifetime lifetime;
};

bool IsEmployee() {
  const auto& info = Use<host::UserRecord>().info;
  return info && (*info)["is_employee"].ToString() == "1";
}

}  // namespace

void StudentSettlement() {
  State& state = Use<State>();
  if (IsEmployee() || state.requesting) return;
  state.requesting = true;
  const Value room = LiveLessonBasic::GetWorldInfo();
  api::Send({.url = "/class-room/student-settlement", .query = Record{{"room_id", room["id"]}}},
            state.lifetime.Bind([&state](const api::Response& answer) {
              state.requesting = false;
              if (!answer.Succeeded()) return;
              host::GameLogic::AddBBS({.id = "CodeGlobals",
                                       .text = host::L("本节课已结算"),
                                       .duration = 3s,
                                       .color = host::kNoticeGreen});
            }));
}

void ClassOverTimer() {
  State& state = Use<State>();
  if (state.closing.IsActive()) return;
  host::GameLogic::AddBBS({.id = "CodeGlobals",
                           .text = host::L("下课了，教室将于{:.0f}分钟后关闭", 5.0),
                           .duration = 5s,
                           .color = host::kNoticeRed});
  state.closing = Timer::After(kClosing, [] { host::GameLogic::RunCommand("/connectLumiko 1"); });
}

bool IsClassOver() { return Use<State>().closing.IsActive(); }

}  // namespace tovimar::lumiko::LiveLessonSettlement
