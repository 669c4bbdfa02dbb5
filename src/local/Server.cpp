#include "local/Server.h"

#include <future>

#include "local/http/Gateway.h"
#include "local/http/LongConnections.h"
#include "local/state/Accounts.h"
#include "local/state/Publishing.h"
#include "local/state/Repository.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

namespace tovimar::local {

Server::Server(Environment environment)
    : runtime_(std::move(environment)), thread_([this] {
        const State::Scope scope(runtime_.Main());
        runtime_.Run();
      }) {}

Server::~Server() {
  runtime_.RequestExit();
  thread_.join();
}

template <typename F>
auto Server::OnThread(F work) {
  const auto task =
      std::make_shared<std::packaged_task<std::invoke_result_t<F>()>>(std::move(work));
  auto outcome = task->get_future();
  runtime_.Main().GetMailbox().Post([task] { (*task)(); });
  return outcome.get();
}

Result<std::unique_ptr<Server>> Server::Start(Options options) {
  if (options.dataFolder.empty()) return Fail("the local platform needs a data folder");
  std::unique_ptr<Server> server(
      new Server({.dataFolder = std::filesystem::absolute(options.dataFolder),
                  .utcOffset = options.utcOffset}));

  const auto port = server->OnThread([&]() -> Result<std::uint16_t> {
    auto store = Store::Open("platform.db");
    if (!store) return store.GetError();
    Provide<Store>(std::move(*store));
    Site& site = Provide<Site>(std::make_shared<Site>(std::move(options)));
    auto listening = Use<Gateway>().Listen(site.GetOptions().port);
    if (listening) site.SetPort(*listening);
    return listening;
  });
  if (!port) return port.GetError();
  server->port_ = *port;
  return server;
}

std::string Server::Url(std::string_view path) const { return LoopbackUrl(port_, path); }

std::int64_t Server::AddUser(const std::string& username,
                             const std::optional<std::string>& password) {
  return OnThread([&] { return accounts::Create(username, password).id; });
}

std::string Server::IssueToken(const std::string& username) {
  return OnThread([&] { return accounts::IssueToken(accounts::Named(username)); });
}

std::int64_t Server::Publish(const std::string& owner, const std::string& worldName,
                             const WorldFiles& files) {
  return OnThread([&] { return PublishWorld(accounts::Named(owner), worldName, files); });
}

std::filesystem::path Server::RepositoryFolder(std::int64_t projectId) {
  return OnThread([&] { return Repository::Folder(projectId); });
}

List Server::Sql(std::string_view statement, Args parameters) {
  return OnThread([&] { return Db().Rows(statement, parameters); });
}

net::HttpResponse Server::Handle(const net::IncomingRequest& request) {
  return OnThread([&] { return Use<Gateway>().Answer(request); });
}

void Server::Advance(std::chrono::seconds duration) {
  OnThread([&] { Use<Site>().Advance(duration); });
}

void Server::ExpireTokens() { Sql("UPDATE tokens SET expiresAt = 0"); }

std::vector<OutboxMessage> Server::Outbox() {
  return OnThread([] { return Use<Site>().Outbox(); });
}

void Server::AddFault(Fault fault) {
  OnThread([&] { Use<Gateway>().AddFault(std::move(fault)); });
}

void Server::ClearFaults() {
  OnThread([] { Use<Gateway>().ClearFaults(); });
}

void Server::ReleaseHeld() {
  OnThread([] { Use<Gateway>().ReleaseHeld(); });
}

std::vector<RecordedRequest> Server::Requests(const RequestFilter& filter) {
  return OnThread([&] { return Use<Gateway>().Requests(filter); });
}

std::vector<SocketEvent> Server::SocketEvents() {
  return OnThread([] { return Use<LongConnections>().Events(); });
}

void Server::ClearRequests() {
  OnThread([] {
    Use<Gateway>().ClearRequests();
    Use<LongConnections>().ClearEvents();
  });
}

std::size_t Server::Push(std::int64_t userId, const Value& message) {
  return OnThread([&] { return Use<LongConnections>().Push(userId, message); });
}

void Server::DropConnections() {
  OnThread([] { Use<LongConnections>().DropAll(); });
}

}  // namespace tovimar::local
