/*
 * Binds the network client, the packet layer, the hall login and the statistics to script modules
 * that code blocks load by path. The wrappers convert script values to the types of the native
 * calls, and turn script functions into callbacks through PacketCallback and CallScript. An answer
 * therefore travels from the native layer through such a callback back into the script, where an
 * error is reported rather than passed on to the caller. The modules keep no state of their own:
 * they fetch the shared objects through `Use` when a function is called.
 */
#include "zem_mod/TamberlynClient/ScriptModules.h"

#include <charconv>

#include "engine/runtime/State.h"
#include "engine/script/Binding.h"
#include "host/code/CodeGlobals.h"
#include "host/code/CodeTasks.h"
#include "script/Gorse/Network/NetworkClient.h"
#include "script/gorseparts/statistics/Statistics.h"
#include "script/zemprotobuf/packets/PacketPb.h"
#include "script/zemprotobuf/packets/PacketPbHelper.h"
#include "script/zemprotobuf/protozems/cs_msgheader_pb.h"
#include "zem_mod/TamberlynClient/protozems/cs_hall_pb_helper.h"

namespace tovimar::tamberlyn {
namespace {

using script::Wrap;
using zemprotobuf::PacketPbHelper;

/// Runs a script's function when an answer comes; its error is shown as a code block's would be.
void CallScript(const Value& function, Args arguments) {
  // Lets callers pass on whatever the script gave as a callback: nil or any other value that is no
  // function is ignored.
  if (!function.IsFunction()) return;
  // The error ends here and goes to the code tasks' report, so a faulty script function does not
  // disturb the native code that delivers the answer.
  if (const auto called = script::TryCall(function, arguments); !called)
    Use<host::CodeTasks>().Report(called.Message());
}

/// Nothing for anything that is no function, so that a missing callback stays missing.
PacketPbHelper::Callback PacketCallback(const Value& function) {
  if (!function.IsFunction()) return {};
  // Captures the function by value, since the answer may come long after the script's call has
  // returned.
  return [function](const Value& header, const Value& body) {
    CallScript(function, {header, body});
  };
}

/// A whole number, or its decimal text when it is beyond the signed range.
std::optional<std::uint64_t> Session(const Value& value) {
  // A negative number fails this test and, being no text, ends as no session.
  if (const auto number = value.ToInteger(); number && *number >= 0)
    return static_cast<std::uint64_t>(*number);
  const std::string* text = value.AsString();
  std::uint64_t session = 0;
  // The digits must reach to the end of the text: "18446744073709551615" is taken whole, while
  // "12ab" stops at the "a" and gives nothing.
  if (!text || std::from_chars(text->data(), text->data() + text->size(), session).ptr !=
                   text->data() + text->size()) {
    return std::nullopt;
  }
  return session;
}

Value NetworkClientModule() {
  // Looked up at each call, so loading the module does not yet touch the client.
  const auto client = []() -> gorse::GameNetworkClient& { return Use<gorse::GameNetworkClient>(); };
  return Record{
      {"start", Wrap([client](std::optional<std::string> ip, std::optional<std::string> port) {
         client().Start(std::move(ip), std::move(port));
       })},
      {"stop", Wrap([client] { client().Stop(); })},
      {"connect", Wrap([client](const std::string& ip, const std::string& port,
                                const Value& errCallback, std::optional<std::string> remote_file) {
         // The error callback is wrapped even when the script gave none; CallScript then drops the
         // code.
         return client().Connect(
             ip, port, [errCallback](int code) { CallScript(errCallback, {code}); },
             remote_file.value_or(gorse::Connection::kDefaultRemoteFile));
       })},
      {"disconnect", Wrap([client](const std::string& nid, std::optional<int> reason) {
         client().Disconnect(nid, reason);
       })},
      // A packet is a table with the packet layer's `headerRaw` and `bodyRaw`.
      {"send", Wrap([client](const std::string& nid, const Value& packet, bool send_raw,
                             std::optional<std::string> remote_file) {
         const std::string file = remote_file.value_or("");
         // A raw send hands the script's table on as it is. Otherwise a packet is built from its
         // two raw parts, and if Init turns them down, Send is not reached and the script gets
         // false.
         if (send_raw) return client().SendRaw(nid, packet, file);
         zemprotobuf::PacketPb written;
         return written.Init(packet["headerRaw"], packet["bodyRaw"]) &&
                client().Send(nid, written, file);
       })},
      {"isReasonKnown", Wrap(&gorse::NetworkClient::IsReasonKnown)},
  };
}

Value PacketLayerModule() {
  // Runs when the module is loaded, before a script can get hold of any function that works with
  // packets by name.
  zemprotobuf::Load();
  const auto helper = []() -> PacketPbHelper& { return Use<PacketPbHelper>(); };
  return Record{
      {"registerFunc", Wrap([helper](const std::string& packetName, const Value& cb) {
         // Registering something that is no function removes the handler of that name, so a script
         // can clear one by passing nil.
         if (!cb.IsFunction()) return helper().UnregisterFunc(packetName);
         helper().RegisterFunc(packetName, PacketCallback(cb));
       })},
      // The handler gets the receiver first, as a method would.
      {"registerMemberFunc",
       Wrap([helper](const std::string& packetName, script::Ref receiver, const Value& cb) {
         if (!cb.IsFunction()) return helper().UnregisterFunc(packetName);
         // The handler holds both the receiver and the function, so neither goes away while it is
         // registered.
         helper().RegisterFunc(
             packetName, [receiver = receiver.value, cb](const Value& header, const Value& body) {
               CallScript(cb, {receiver, header, body});
             });
       })},
      {"unregisterFunc",
       Wrap([helper](const std::string& packetName) { helper().UnregisterFunc(packetName); })},
      {"getProto", Wrap([helper](const std::string& packetname) {
         // The script gets the schema's `file`, or nil when the helper has no schema for that
         // name.
         const zemprotobuf::SchemaModule* proto = helper().GetProto(packetname);
         return proto ? Value(proto->file) : Value();
       })},
      {"setNid", Wrap([helper](const std::string& nid) { helper().SetNid(nid); })},
      {"setGatewaySession", Wrap([helper](const Value& gs) {
         // A value that can't be read as a session leaves the earlier one in place.
         if (const auto session = Session(gs)) helper().SetGatewaySession(*session);
       })},
      {"checkMessageSender", Wrap([helper] { return helper().CheckMessageSender(); })},
      {"send", Wrap([helper](const std::string& name, const Value& data, const Value& callback,
                             const Value& errCallback) {
         // A callback that is missing arrives as an empty one, so the helper can tell it from one
         // that is there.
         helper().Send(name, data, PacketCallback(callback), PacketCallback(errCallback));
       })},
      // `msg` is the pair {name, data}.
      {"sendTo", Wrap([helper](const Value& target, const Value& msg, const Value& callback,
                               const Value& errCallback) {
         const List* pair = msg.AsList();
         // Each part is checked by itself: a list with just a name sends nil as its data, and a
         // value that is no list gives nil for both.
         const Value name = pair && !pair->empty() ? (*pair)[0] : Value();
         const Value data = pair && pair->size() > 1 ? (*pair)[1] : Value();
         return helper().SendTo(
             {.nid = target["nid"].TextOr(), .gatewaySession = Session(target["gatewaySession"])},
             name.TextOr(), data, PacketCallback(callback), PacketCallback(errCallback));
       })},
      {"process", Wrap([helper](const Value& msgheader, const Value& msgbody) {
         helper().Process(msgheader, msgbody);
       })},
      {"cacheSend", Wrap([helper](const std::string& message, const Value& reqData,
                                  const Value& successCallback, const Value& failedCallback) {
         helper().CacheSend(message, reqData, PacketCallback(successCallback),
                            PacketCallback(failedCallback));
       })},
  };
}

Value HallModule() {
  return Record{
      {"sendCSLoginHallReq",
       Wrap([](const std::string& openid, const std::string& openkey, const std::string& pf,
               const Value& succ_callback, const Value& err_callback) {
         // Both callbacks take the packet layer's form, so a script's function gets the header and
         // the body on success as well as on failure.
         SendCSLoginHallReq(openid, openkey, pf, PacketCallback(succ_callback),
                            PacketCallback(err_callback));
       })},
  };
}

Value StatisticsModule() {
  using gorseparts::statistics::Statistics;
  const auto front = []() -> Statistics& { return Use<Statistics>(); };
  return Record{
      {"Init", Wrap([front](const std::string& platform, bool bQueued) {
         front().Init(platform, bQueued);
       })},
      {"Finish", Wrap([front] { front().Finish(); })},
      {"InstantForwardMode", Wrap([front](bool bOn) { front().InstantForwardMode(bOn); })},
      {"SendKeyValue",
       Wrap([front](const Value& key, const Value& value) { front().SendKeyValue(key, value); })},
      {"SendKey", Wrap([front](const Value& key) { front().SendKey(key); })},
      {"SendKeyValueWithinDomain",
       Wrap([front](const Value& key, const Value& value, const Value& domain) {
         front().SendKeyValueWithinDomain(key, value, domain);
       })},
      {"Flush", Wrap([front] { front().Flush(); })},
  };
}

}  // namespace

// The path given for each module is the name that scripts load it by, so changing one breaks the
// code blocks that use it. The function beside it builds the module's record. The registrations
// are handed to `owner`, which ties them to its lifetime.
void RegisterScriptModules(Lifetime& owner) {
  auto& globals = Use<host::CodeGlobals>();
  owner.Keep(globals.RegisterModule("script/Gorse/Network/NetworkClient", NetworkClientModule));
  owner.Keep(globals.RegisterModule("script/zemprotobuf/main", PacketLayerModule));
  owner.Keep(globals.RegisterModule("script/tamberlyn/protozems/cs_hall_pb_helper", HallModule));
  owner.Keep(globals.RegisterModule("script/gorseparts/statistics/Statistics", StatisticsModule));
}

}  // namespace tovimar::tamberlyn
