#include "Mod/LumikoCommon/mock/MockLogin.h"

#include "Mod/LumikoCommon/api/ApiService.h"
#include "engine/runtime/Environment.h"
#include "host/core/GameLogic.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko_common::MockLogin {
namespace {

void Toast(const std::string& text, const char* color) {
  host::GameLogic::AddBBS({.text = text, .duration = 3s, .color = color});
}

void OnSignedIn(const std::string& account, const api::Response& answer) {
  const Value& body = answer.data;
  const Value& data = body["data"];
  const std::string* token = data["token"].AsString();
  // A 2xx without a token is no sign-in: the user's fields stay as they were.
  if (!body.IsRecord() || !data.IsRecord() || !token || token->empty()) {
    return Toast(host::L("Lumiko自动登录-服务器连接失败"), host::kNoticeRed);
  }
  auto& user = Use<host::UserRecord>();
  const std::string mobile = data["mobile"].TextOr();
  user.lumikoToken = *token;
  user.mobile = mobile;
  user.username = mobile;
  user.id = data["id"].ToInteger().value_or(0);
  user.nickName = data["nickname"].TextOr();
  Toast(host::L("Lumiko自动登录成功，当前账号") + account, host::kNoticeGreen);
}

}  // namespace

bool login() {
  if (!Use<host::UserRecord>().lumikoToken.value_or("").empty()) return true;
  const Environment& environment = GetEnvironment();
  const std::string account = environment.Setting("lumikouser", "");
  const std::string password = environment.Setting("lumikopasswd", "");
  if (account.empty() || password.empty()) return true;
  const auto promise = ApiService::Login(account, password);
  if (!promise) return true;
  promise->Done([account](const api::Response& answer) { OnSignedIn(account, answer); },
                [](const api::Rejection& rejection) {
                  const std::string reason =
                      rejection.error.empty() ? host::L("用户名或密码错误") : rejection.error;
                  Toast(host::L("Lumiko自动登录-") + reason, host::kNoticeRed);
                });
  return false;
}

}  // namespace tovimar::lumiko_common::MockLogin
