#include "Mod/DivivurOravEroruvAra/App/ui/PlatformGlobals.h"

#include "engine/core/Log.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/State.h"
#include "engine/script/Binding.h"
#include "host/online/UserRecord.h"
#include "host/online/WeVoraItemManager.h"
#include "host/online/WevoraApi.h"

namespace tovimar::ruz::early {
namespace {

namespace wevora = host::wevora;

/// `operation(request, function(status, message, data))`. The platform takes paging from the query
/// as from the headers, and nothing is cached here.
Value ForScript(const wevora::Operation& operation) {
  return script::Wrap([&operation](const Value& request, const Value& callback) {
    Record parameters = request.Fields();
    parameters.Erase("cache_policy");
    for (const char* group : {"router_params", "headers"}) {
      parameters.Merge(parameters.Erase(group).Fields());
    }
    operation(std::move(parameters), [callback](const wevora::Answer& answer) {
      const auto called = script::TryCall(callback, {answer.status, Value(), answer.data});
      if (!called) log::Error("Component", "{}", called.Message());
    });
  });
}

/// Whether it is held, and as the fourth result how often.
script::Results HasGSItem(int gsid) {
  const int copies = Use<host::WeVoraItemManager>().GetCopies(gsid);
  return {List{copies > 0, Value(), Value(), copies}};
}

}  // namespace

Record PlatformGlobals() {
  const Record user{{"getinfo", ForScript(wevora::user::getinfo)},
                    {"isfollow", ForScript(wevora::user::isfollow)}};
  const Record account{{"wevoraUsername", Use<host::UserRecord>().wevoraUsername}};
  return {{"wevora",
           Record{{"user", user}, {"project", Record{{"list", ForScript(wevora::project::list)}}}}},
          {"System", Record{{"User", account}}},
          {"WeVoraItemManager", Record{{"HasGSItem", script::Wrap(HasGSItem)}}},
          {"UserIdForm",
           script::Wrap([](const Value& who) { return wevora::UserIdForm(who.Fields()); })},
          {"DefaultUsername", GetEnvironment().Setting("default_shown_user", "tovimar")}};
}

}  // namespace tovimar::ruz::early
