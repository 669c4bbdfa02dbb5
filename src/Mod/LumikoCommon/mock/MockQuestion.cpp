#include "Mod/LumikoCommon/mock/MockQuestion.h"

#include "Mod/LumikoCommon/api/ApiService.h"
#include "engine/core/Log.h"
#include "host/core/GameLogic.h"

namespace tovimar::lumiko_common::MockQuestion {

void GetOne(const Value& questionId) {
  const auto outcome = ApiService::getQuestions(questionId);
  const auto failed = [] {
    host::GameLogic::AddBBS(
        {.text = host::L("获取题目失败"), .duration = 3s, .color = host::kNoticeRed});
  };
  if (!outcome) return failed();
  std::get<api::Promise>(*outcome).Done(
      [](const api::Response& answer) {
        log::Info("LumikoCommon", "获取单个题目成功：{}", answer.data.ToString());
      },
      [failed](const api::Rejection&) { failed(); });
}

}  // namespace tovimar::lumiko_common::MockQuestion
