/*
 * Runs an education service inside the test process and drives it partly from within, partly over
 * HTTP as a client would. Restart builds the service, and the reserved port and folder outlast it,
 * so addresses and data stay the same. Signing up and asking go through the HTTP routes, while
 * codes and recorded requests are read from the service object, which must be running for them.
 */
#include "tests/support/lumiko/LumikoLocal.h"

#include "engine/fs/Files.h"
#include "engine/fs/Zip.h"
#include "engine/net/HttpClient.h"
#include "host/world/CreateNewWorld.h"
#include "local/state/Site.h"
#include "local/state/Store.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::test {
namespace {

Value Call(const std::string& method, const std::string& url, const Value& body,
           const std::string& token = {}) {
  net::HttpRequest request{.method = method, .url = url};
  if (!body.IsNil()) request.SetJson(body);
  if (!token.empty()) request.headers["Authorization"] = "Bearer " + token;
  const net::HttpResponse answer = net::FetchAndWait(std::move(request));
  // Only 200 passes, so even a 201 or 204 throws. The message carries the answer's body, which
  // tells a failed test why the service refused.
  if (answer.status != 200) {
    throw std::runtime_error(fmt::format("{} {}: {} {}", method, url, answer.status, answer.body));
  }
  return answer.Data()["data"];
}

}  // namespace

LumikoLocal::LumikoLocal(bool exampleWorlds) : exampleWorlds_(exampleWorlds) { Restart(); }

void LumikoLocal::Restart(std::optional<std::chrono::system_clock::time_point> clock) {
  // The old service must let go of the port and the folder before the new one starts on them.
  service_.reset();
  const Environment environment = TestEnvironment(Folder());
  service_ = local::OrThrow(
      local::lumiko::Service::Start({.dataFolder = Folder(),
                                     .port = port_.Number(),
                                     .recordRequests = true,
                                     .virtualTime = clock ? clock : environment.virtualTime,
                                     .utcOffset = environment.utcOffset,
                                     .playTokensByRealClock = true,
                                     .exampleWorlds = exampleWorlds_}));
}

void LumikoLocal::GoDown() {
  service_->AddFault({.kind = local::Fault::Kind::Drop, .times = local::Fault::kAlways});
}

std::string LumikoLocal::Url(std::string_view path) const {
  // Built from the reserved port and not from service_, which is null after Stop.
  return local::LoopbackUrl(port_.Number(), path);
}

Environment::Table LumikoLocal::Settings() const {
  // Restart names no codingKey, so the service runs with the default from ServiceOptions; reading
  // the same default here keeps client and service in agreement.
  return {{"profile", "lumiko"},
          {"lumikoenv", "LOCAL"},
          {"lumiko_url", Url()},
          {"lumiko_asset_url", Url("/assets")},
          {"lumiko_launcher_url", Url()},
          {"lumiko_coding_key", local::lumiko::ServiceOptions{}.codingKey}};
}

std::vector<std::string> LumikoLocal::RequestLines() {
  std::vector<std::string> lines;
  for (const auto& request : service_->Requests()) {
    lines.push_back(request.method + " " + request.rawPath);
  }
  return lines;
}

std::string LumikoLocal::LastCode(const std::string& mobile) {
  const auto outbox = service_->Outbox();
  // Walks back from the newest message, so the first match is the latest. Having none is an error
  // here, not an empty code.
  for (auto message = outbox.rbegin(); message != outbox.rend(); ++message) {
    if (message->to == mobile) return message->code;
  }
  throw std::runtime_error("no text message to " + mobile);
}

std::string LumikoLocal::PublishWorld(
    const std::string& name, const std::vector<std::pair<std::string, std::string>>& extra) {
  const auto folder = host::CreateNewWorld::CreateWorld({.worldname = name});
  if (!folder) throw std::runtime_error("cannot make the world " + name);
  zip::Writer archive;
  // Both the world and the extra files go under the world's name: for the world "Maze", an extra
  // "a/b.txt" is stored as "Maze/a/b.txt", and the archive becomes "assets/Maze.zip" in the
  // service's folder.
  local::OrThrow(archive.AddTree(fs::Resolve(*folder), name + "/"));
  for (const auto& [path, content] : extra) archive.Add(name + "/" + path, content);
  local::OrThrow(fs::CreateFolder(Folder() / "assets"));
  local::OrThrow(archive.Save(Folder() / "assets" / (name + ".zip")));
  return Url("/assets/" + name + ".zip");
}

std::string LumikoLocal::SignUp(const std::string& mobile, const std::string& password) {
  const std::string api = Url("/api/game");
  // The order matters: this request makes the service send the code that LastCode reads, and its
  // answer holds the mobile_token that the sign-in must bring along. The sign-in's token then
  // authorises setting the password.
  const Value sent = Call("POST", api + "/users/mobile-code", Record{{"mobile", mobile}});
  const Value user = Call("POST", api + "/users/login",
                          Record{{"mobile", mobile},
                                 {"verify_code", LastCode(mobile)},
                                 {"mobile_token", sent["mobile_token"]}});
  const std::string token = user["token"].TextOr();
  Call("PUT", api + "/users/set-password",
       Record{{"password", password}, {"password_confirm", password}}, token);
  return token;
}

Value LumikoLocal::Ask(const std::string& method, std::string_view path, const Value& body,
                       const std::string& token) {
  // The path needs its leading slash: "/config/basic" becomes "/api/game/config/basic".
  return Call(method, Url("/api/game") + std::string(path), body, token);
}

}  // namespace tovimar::test
