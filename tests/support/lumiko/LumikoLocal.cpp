#include "tests/support/lumiko/LumikoLocal.h"

#include "local/state/Store.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::test {

LumikoLocal::LumikoLocal() { Restart(); }

void LumikoLocal::Restart() {
  service_.reset();
  service_ = local::OrThrow(
      local::lumiko::Service::Start({.dataFolder = Folder(),
                                     .port = port_.Number(),
                                     .recordRequests = true,
                                     .virtualTime = TestEnvironment(Folder()).virtualTime}));
}

void LumikoLocal::GoDown() {
  service_->AddFault({.kind = local::Fault::Kind::Drop, .times = local::Fault::kAlways});
}

Environment::Table LumikoLocal::Settings() const {
  return {{"profile", "lumiko"},
          {"lumikoenv", "LOCAL"},
          {"lumiko_url", Url()},
          {"lumiko_asset_url", Url("/assets")},
          {"lumiko_launcher_url", Url()}};
}

std::vector<std::string> LumikoLocal::RequestLines() {
  std::vector<std::string> lines;
  for (const auto& request : service_->Requests()) {
    lines.push_back(request.method + " " + request.rawPath);
  }
  return lines;
}

}  // namespace tovimar::test
