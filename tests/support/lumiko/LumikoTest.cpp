#include "tests/support/lumiko/LumikoTest.h"

#include "engine/net/HttpClient.h"

namespace tovimar::test {
namespace {

Value Call(const std::string& method, const std::string& url, const Value& body,
           const std::string& token = {}) {
  net::HttpRequest request{.method = method, .url = url};
  if (!body.IsNil()) request.SetJson(body);
  if (!token.empty()) request.headers["Authorization"] = "Bearer " + token;
  const net::HttpResponse answer = net::FetchAndWait(std::move(request));
  if (answer.status != 200) {
    throw std::runtime_error(fmt::format("{} {}: {} {}", method, url, answer.status, answer.body));
  }
  return answer.Data()["data"];
}

}  // namespace

LumikoTest::LumikoTest() {
  for (const auto& [name, value] : lumiko_.Settings()) environment_.settings[name] = value;
  Restart();
}

std::string LumikoTest::LastCode(const std::string& mobile) {
  const auto outbox = lumiko_->Outbox();
  for (auto message = outbox.rbegin(); message != outbox.rend(); ++message) {
    if (message->to == mobile) return message->code;
  }
  throw std::runtime_error("no text message to " + mobile);
}

std::string LumikoTest::SignUp(const std::string& mobile, const std::string& password) {
  const std::string api = lumiko_.Url("/api/game");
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

}  // namespace tovimar::test
