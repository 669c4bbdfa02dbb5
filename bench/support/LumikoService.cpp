#include "bench/support/LumikoService.h"

#include <cstdlib>
#include <regex>

#include <fmt/format.h>
#include <unistd.h>

#include "engine/core/Value.h"
#include "engine/net/HttpClient.h"

namespace tovimar::bench {
namespace {

void Require(bool holds, std::string_view what) {
  if (!holds) {
    fmt::print(stderr, "failed: {}\n", what);
    std::abort();
  }
}

Value Call(const std::string& url, const Record& body) {
  net::HttpRequest request{.method = "POST", .url = url};
  request.SetJson(body);
  return net::FetchAndWait(std::move(request)).Data()["data"];
}

}  // namespace

LumikoService::LumikoService(const std::filesystem::path& data, std::uint16_t port)
    : process_(
          {test::Program("lumiko-local"), "--data", data.string(), "--port", std::to_string(port)}),
      port_(port) {
  Require(process_.WaitForText("lumiko-local serves"), "start lumiko-local");
}

std::string LumikoService::SignUp(const std::string& mobile) {
  const std::string api = fmt::format("http://127.0.0.1:{}/api/game", port_);
  const Value sent = Call(api + "/users/mobile-code", Record{{"mobile", mobile}});
  static const std::regex kCode(R"(验证码是(\d+))");
  Require(process_.WaitForText("验证码是"), "the code is printed");
  const std::string printed = process_.Output();
  std::smatch code;
  Require(std::regex_search(printed, code, kCode), "the code was printed");
  const Value user = Call(api + "/users/login", Record{{"mobile", mobile},
                                                       {"verify_code", code[1].str()},
                                                       {"mobile_token", sent["mobile_token"]}});
  Require(!user["token"].TextOr().empty(), "signed in");
  return user["token"].TextOr();
}

LumikoClientState::LumikoClientState()
    : port_(static_cast<std::uint16_t>(20000 + getpid() % 20000)),
      runtime_({.dataFolder = folder_.Path(),
                .assetFolder = DefaultAssetFolder(),
                .settings = {{"lumikoenv", "LOCAL"},
                             {"lumiko_url", fmt::format("http://127.0.0.1:{}", port_)}}}),
      scope_(runtime_.Main()) {}

}  // namespace tovimar::bench
