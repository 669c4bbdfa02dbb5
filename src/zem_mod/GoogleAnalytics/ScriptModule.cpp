/*
 * Offers the analytics client to scripts as a module whose `init` builds a GoogleAnalytics object
 * and returns a record of functions bound to it. The client has no handle of its own on the script
 * side: the functions are all that a script sees of it. Each call of `init` makes a separate
 * client.
 */
#include "zem_mod/GoogleAnalytics/ScriptModule.h"

#include <memory>

#include "engine/runtime/State.h"
#include "engine/script/Binding.h"
#include "engine/script/Table.h"
#include "host/code/CodeGlobals.h"
#include "zem_mod/GoogleAnalytics/GoogleAnalytics.h"

namespace tovimar::analytics {
namespace {

using script::Wrap;

// The three functions share ownership of the client, so it lives for as long as a script holds any
// one of them.
Value Client(const std::shared_ptr<GoogleAnalytics>& client) {
  return Record{
      // The caller's own table gets "type", as the client's callers expect.
      {"SendEvent", Wrap([client](script::Ref event) {
         Value copy = script::Copy(event.value);
         // An event that is no table is still sent, with empty options.
         Record options = copy.IsRecord() ? *copy.AsRecord() : Record();
         client->SendEvent(options);
         // Read after SendEvent, which works on the copy: "type" is the one field that finds its
         // way back to the caller.
         if (options.Contains("type") && copy.IsRecord())
           script::Table::From(event.value)->Set("type", options["type"]);
       })},
      {"StartSession", Wrap([client] { client->StartSession(); })},
      {"EndSession", Wrap([client] { client->EndSession(); })},
  };
}

Value Module() {
  return Record{
      {"init", Wrap([](std::optional<std::string> ua, std::optional<std::string> user_id,
                       std::optional<std::string> client_id, std::optional<std::string> app_name,
                       std::optional<std::string> app_version, std::optional<double> api_rate) {
         // Arguments that the script leaves out stay absent in Init, so that defaults are the
         // client's affair and not this module's.
         return Client(std::make_shared<GoogleAnalytics>(
             GoogleAnalytics::Init{.ua = std::move(ua),
                                   .user_id = std::move(user_id),
                                   .client_id = std::move(client_id),
                                   .app_name = std::move(app_name),
                                   .app_version = std::move(app_version),
                                   .api_rate = api_rate}));
       })},
  };
}

}  // namespace

Subscription RegisterScriptModule() {
  return Use<host::CodeGlobals>().RegisterModule("GoogleAnalytics", Module);
}

}  // namespace tovimar::analytics
