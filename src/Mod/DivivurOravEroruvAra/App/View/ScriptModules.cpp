/*
 * Wraps native requests and views as modules that scripts can load. RegisterScriptModules ties
 * three paths to builders, each of which returns a record of wrapped functions. The API calls run
 * from ScriptCall into Answered, which picks the blocking or the background way by whether the
 * script passed a function. The view modules start from ViewOperations and add their own entries.
 */
#include "Mod/DivivurOravEroruvAra/App/View/ScriptModules.h"

#include "Mod/DivivurOravEroruvAra/App/Api/WevoraApi.h"
#include "Mod/DivivurOravEroruvAra/App/View/Api.h"
#include "Mod/DivivurOravEroruvAra/App/View/UserInfo.h"
#include "Mod/DivivurOravEroruvAra/UI/Vue/Vue.h"
#include "engine/core/Log.h"
#include "engine/script/Binding.h"
#include "engine/script/Script.h"
#include "host/code/CodeGlobals.h"

namespace tovimar::ruz::view {
namespace {

using WevoraApi::Answer;

/// (status, message, data), as a script is given an answer.
script::Results AsResults(const Answer& answer) {
  // The middle value is nil, as an Answer brings no message here; it keeps the data in third
  // place.
  return {.values = List{answer.status, Value(), answer.data}};
}

/// Without a callback the request blocks and gives the answer; with one, it gives nothing.
script::Results Answered(const Value& callback,
                         const std::function<std::optional<Answer>(WevoraApi::Callback)>& request) {
  // Anything that is not a function, nil included, selects the blocking way.
  if (!callback.IsFunction()) return AsResults(request({}).value_or(Answer{}));
  // The callback is captured by copy because the answer comes after this function has returned.
  request([callback](const Answer& answer) {
    // An error in the script's callback is caught and logged here, at the end of a background
    // request where no script waits for it.
    const auto called = script::TryCall(callback, {answer.status, Value(), answer.data});
    if (!called) log::Error("WevoraApi", "{}", called.Message());
  });
  return {};
}

WevoraApi::Request ReadRequest(const Value& record) {
  WevoraApi::Request request;
  request.url = record["url"].TextOr();
  request.method = record["method"].TextOr("GET");
  request.qs = record["qs"].Fields();
  // A missing "json" is not false, so the answer is read as JSON unless the script turns that off.
  request.json = record["json"] != false;
  for (const auto& [name, value] : record["headers"].Fields()) {
    // A header whose value has no text form is left out.
    if (const auto text = value.ToText()) request.headers[name] = *text;
  }
  // Goes by the key, so a request without "data" gets no body.
  if (record.Fields().Contains("data")) request.SetJson(record["data"]);
  return request;
}

/// A gateway call as a script makes it: with one argument, and then perhaps a callback.
template <typename Argument>
Value ScriptCall(std::optional<Answer> (*call)(Argument, WevoraApi::Callback)) {
  // The decay turns a parameter such as const std::string& into std::string, a value the wrapper
  // can hold during the call. Default arguments do not survive in a function pointer, so the
  // callback is passed explicitly.
  return script::Wrap([call](const std::decay_t<Argument>& argument, const Value& callback) {
    return Answered(callback,
                    [&](WevoraApi::Callback done) { return call(argument, std::move(done)); });
  });
}

Value ApiModule() {
  // Captures nothing, which lets the unary plus below make it a plain function pointer; ScriptCall
  // cannot deduce its argument type from a lambda.
  const auto httpRequest = [](const Value& request, WevoraApi::Callback done) {
    return WevoraApi::HttpRequest(ReadRequest(request), std::move(done));
  };
  return Record{{"GetBaseUrl", script::Wrap(WevoraApi::GetBaseUrl)},
                {"HttpRequest", ScriptCall(+httpRequest)},
                {"GetUserDetail", ScriptCall(WevoraApi::GetUserDetail)},
                {"GetUserProjects", ScriptCall(WevoraApi::GetUserProjects)},
                {"IsFollow", ScriptCall(WevoraApi::IsFollow)}};
}

/// The operations that every view has.
Record ViewOperations(View& view) {
  // The functions hold the view by reference, so it has to outlive the module; both callers pass
  // the instance that Use gives.
  return {{"IsShow", script::Wrap([&view] { return view.IsShow(); })},
          {"Close", script::Wrap([&view] { view.Close(); })},
          {"Refresh", script::Wrap([&view](std::optional<double> seconds) {
             // Without an argument the delay is 0.01 seconds, that is 10 milliseconds.
             const std::chrono::duration<double> delta(seconds.value_or(0.01));
             view.Refresh(std::chrono::duration_cast<Duration>(delta));
           })},
          {"IsSignedIn", script::Wrap(View::IsSignedIn)}};
}

Value UserInfoModule() {
  UserInfo& view = Use<UserInfo>();
  Record module = ViewOperations(view);
  // Show is called without a player and so opens the local player's page. The getters read the
  // view's fields when called, so they give what the latest LoadUserInfo left there.
  module.Merge({{"Show", script::Wrap([] { return Value(UserInfo::Show()); })},
                {"LoadUserInfo", script::Wrap([&view](const std::string& username) {
                   return view.LoadUserInfo(username);
                 })},
                {"GetUserDetail", script::Wrap([&view] { return view.UserDetail; })},
                {"GetProjectList", script::Wrap([&view] { return view.ProjectList; })},
                {"IsFollow", script::Wrap([&view] { return view.isFollow; })}});
  return module;
}

Value ApiViewModule() {
  Api& view = Use<Api>();
  Record module = ViewOperations(view);
  module.Set("Show", script::Wrap([&view] { view.Show(); }));
  return module;
}

}  // namespace

void RegisterScriptModules(Lifetime& owner) {
  host::CodeGlobals& globals = Use<host::CodeGlobals>();
  // The owner keeps each registration, so its lifetime bounds how long the modules are offered.
  owner.Keep(globals.RegisterModule("Mod/DivivurOravEroruvAra/App/Api/WevoraApi", ApiModule));
  owner.Keep(globals.RegisterModule("Mod/DivivurOravEroruvAra/App/View/UserInfo", UserInfoModule));
  owner.Keep(globals.RegisterModule("Mod/DivivurOravEroruvAra/App/View/Api", ApiViewModule));
}

}  // namespace tovimar::ruz::view
