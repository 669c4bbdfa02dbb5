#include "local/lumiko/Service.h"

#include <future>

#include "local/lumiko/Chat.h"
#include "local/lumiko/ExampleWorlds.h"
#include "local/lumiko/Gateway.h"
#include "local/lumiko/Schema.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

namespace tovimar::local::lumiko {

Service::Service(Environment environment)
    : runtime_(std::move(environment)), thread_([this] {
        const State::Scope scope(runtime_.Main());
        runtime_.Run();
      }) {}

Service::~Service() {
  runtime_.RequestExit();
  thread_.join();
}

template <typename F>
auto Service::OnThread(F work) {
  const auto task =
      std::make_shared<std::packaged_task<std::invoke_result_t<F>()>>(std::move(work));
  auto outcome = task->get_future();
  runtime_.Main().GetMailbox().Post([task] { (*task)(); });
  return outcome.get();
}

Result<std::unique_ptr<Service>> Service::Start(ServiceOptions options) {
  if (options.dataFolder.empty()) return Fail("the education service needs a data folder");
  options.dataFolder = std::filesystem::absolute(options.dataFolder);
  std::unique_ptr<Service> service(new Service({.dataFolder = options.dataFolder,
                                                .virtualTime = options.virtualTime,
                                                .utcOffset = options.utcOffset}));

  const auto port = service->OnThread([&]() -> Result<std::uint16_t> {
    auto store = Store::Open("lumiko.db", PrepareSchema);
    if (!store) return store.GetError();
    Provide<Store>(std::move(*store));
    if (options.exampleWorlds) AddExampleWorlds();
    return Provide<Gateway>(std::make_shared<Gateway>(std::move(options))).Listen();
  });
  if (!port) return port.GetError();
  service->port_ = *port;
  return service;
}

std::string Service::Url(std::string_view path) const { return LoopbackUrl(port_, path); }

List Service::Sql(std::string_view statement, Args parameters) {
  return OnThread([&] { return Db().Rows(statement, parameters); });
}

std::vector<OutboxMessage> Service::Outbox() {
  return OnThread([] { return Use<Gateway>().Outbox(); });
}

std::size_t Service::ChatPush(std::int64_t userId, const Value& frame) {
  return OnThread([&] { return Use<Chat>().Push(userId, frame); });
}

std::vector<std::int64_t> Service::ChatUsers() {
  return OnThread([] { return Use<Chat>().LoggedIn(); });
}

List Service::ChatFrames() {
  return OnThread([] { return Use<Chat>().Received(); });
}

void Service::AddFault(Fault fault) {
  OnThread([&] { Use<Gateway>().GetFaults().Add(std::move(fault)); });
}

void Service::ClearFaults() {
  OnThread([] { Use<Gateway>().GetFaults().Clear(); });
}

void Service::ReleaseHeld() {
  OnThread([] { Use<Gateway>().GetFaults().ReleaseHeld(); });
}

std::vector<RecordedRequest> Service::Requests(const RequestFilter& filter) {
  return OnThread([&] { return Use<Gateway>().Requests(filter); });
}

void Service::ClearRequests() {
  OnThread([] { Use<Gateway>().ClearRequests(); });
}

}  // namespace tovimar::local::lumiko
