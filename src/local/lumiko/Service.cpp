#include "local/lumiko/Service.h"

#include "engine/data/PlayToken.h"
#include "local/lumiko/Chat.h"
#include "local/lumiko/ExampleWorlds.h"
#include "local/lumiko/Gateway.h"
#include "local/lumiko/Schema.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

namespace tovimar::local::lumiko {

Service::Service(Environment environment) : thread_(std::move(environment)) {}

Result<std::unique_ptr<Service>> Service::Start(ServiceOptions options) {
  if (options.dataFolder.empty()) return Fail("the education service needs a data folder");
  options.dataFolder = std::filesystem::absolute(options.dataFolder);
  std::unique_ptr<Service> service(new Service({.dataFolder = options.dataFolder,
                                                .virtualTime = options.virtualTime,
                                                .utcOffset = options.utcOffset}));

  const auto port = service->thread_.Run([&]() -> Result<std::uint16_t> {
    auto store = Store::Open("lumiko.db", PrepareSchema);
    if (!store) return store.GetError();
    Provide<Store>(std::move(*store));
    auto signer =
        play_token::Signer::OpenOrCreate(options.dataFolder, std::string(play_token::kLumiko));
    if (!signer) return signer.GetError();
    Provide<play_token::Signer>(std::make_shared<play_token::Signer>(std::move(*signer)));
    if (options.exampleWorlds) AddExampleWorlds();
    return Provide<Gateway>(std::make_shared<Gateway>(std::move(options))).Listen();
  });
  if (!port) return port.GetError();
  service->port_ = *port;
  return service;
}

std::string Service::Url(std::string_view path) const { return LoopbackUrl(port_, path); }

List Service::Sql(std::string_view statement, Args parameters) {
  return thread_.Run([&] { return Db().Rows(statement, parameters); });
}

std::vector<OutboxMessage> Service::Outbox() {
  return thread_.Run([] { return Use<Gateway>().Outbox(); });
}

std::size_t Service::ChatPush(std::int64_t userId, const Value& frame) {
  return thread_.Run([&] { return Use<Chat>().Push(userId, frame); });
}

std::vector<std::int64_t> Service::ChatUsers() {
  return thread_.Run([] { return Use<Chat>().LoggedIn(); });
}

List Service::ChatFrames() {
  return thread_.Run([] { return Use<Chat>().Received(); });
}

std::size_t Service::ChatBlocks() {
  return thread_.Run([] { return Use<Chat>().BlockCount(); });
}

void Service::StopChat() {
  thread_.Run([] { Use<Chat>().Stop(); });
}

void Service::StartChat() {
  thread_.Run([] { Use<Chat>().Start(); });
}

void Service::AddFault(Fault fault) {
  thread_.Run([&] { Use<Gateway>().GetFaults().Add(std::move(fault)); });
}

void Service::ClearFaults() {
  thread_.Run([] { Use<Gateway>().GetFaults().Clear(); });
}

void Service::ReleaseHeld(std::size_t count) {
  thread_.Run([count] { Use<Gateway>().GetFaults().ReleaseHeld(count); });
}

std::vector<RecordedRequest> Service::Requests(const RequestFilter& filter) {
  return thread_.Run([&] { return Use<Gateway>().Requests(filter); });
}

void Service::ClearRequests() {
  thread_.Run([] { Use<Gateway>().ClearRequests(); });
}

}  // namespace tovimar::local::lumiko
