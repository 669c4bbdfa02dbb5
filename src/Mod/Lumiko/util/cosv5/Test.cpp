/*
 * Compares two ways of naming one object, prefix apart and prefix inside the key, by sending a
 * head request for each and logging the answers. Start blocks while it fetches credentials, then
 * returns before the answers come; Register puts it behind a command.
 */
#include "Mod/Lumiko/util/cosv5/Test.h"

#include <memory>

#include "Mod/Lumiko/config/Config.h"
#include "Mod/Lumiko/util/cosv5/COS.h"
#include "engine/core/Log.h"
#include "engine/runtime/State.h"
#include "host/core/CommandManager.h"
#include "host/core/Translation.h"

namespace tovimar::lumiko::cosv5::Test {
namespace {

constexpr std::string_view kTag = "cosv5.Test";

}  // namespace

bool Start(const std::string& key, std::function<void(const std::string& line)> logged) {
  const auto log = [logged](const std::string& line) {
    log::Info(kTag, "{}", line);
    if (logged) logged(line);
  };
  // Its own client, so that the shared one and its credentials stay as they are.
  auto client = std::make_shared<COS>();
  if (!client->init()) {
    log("no upload credentials");
    return false;
  }
  const std::string bucket = config::Lookup(config::Map::CumuloCloud, "DEV").value_or("");
  // The handlers share ownership of the client and so keep it alive after Start has returned.
  // `form` is only a view and must point at text that lasts, as the literals below do.
  const auto report = [client, log](std::string_view form) {
    return [client, log, form](const HeadResult& result, const CosResponse& response) {
      log(fmt::format("{}: {} {} {}", form, response.status, result.filePath, result.url));
    };
  };
  // For the key "a.png" both requests should report the path "/test/2020/a.png".
  client->HeadObject({.Key = key, .Prefix = kPrefix, .Bucket = bucket}, report("prefix apart"));
  client->HeadObject({.Key = std::string(kPrefix) + key, .Bucket = bucket},
                     report("prefix in key"));
  // True means that the requests were handed over, not that the object exists.
  return true;
}

void Register(Lifetime& owner) {
  owner.Keep(Use<host::CommandManager>().Register(
      {.name = "cosv5test",
       .quickRef = "/cosv5test [key]",
       .desc = L("检查对象存储的上传凭证与查询"),
       .handler = [](const host::CommandCall& call) -> Result<> {
         // It reaches the store, so only whoever types it may run it.
         if (Use<host::CommandManager>().IsRunningUnasked()) return Error{L("该命令只能手动输入")};
         if (!Start(call.text.empty() ? kDefaultKey : call.text)) {
           return Error{L("获取上传凭证失败")};
         }
         return {};
       }}));
}

}  // namespace tovimar::lumiko::cosv5::Test
