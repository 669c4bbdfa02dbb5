/*
 * Builds the server's modules on a thread of their own and turns nearly every public call into
 * work for that thread. Start opens the store, the signer, the site and the port in turn; later
 * calls reach those modules through Use or Db. The lambdas may capture the caller's arguments by
 * reference because Run returns only when the work is done. Only port_ is read directly, as it
 * stays fixed once Start has returned.
 */
#include "local/Server.h"

#include "engine/data/PlayToken.h"
#include "local/http/Gateway.h"
#include "local/http/LongConnections.h"
#include "local/state/Accounts.h"
#include "local/state/Publishing.h"
#include "local/state/Repository.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

namespace tovimar::local {

Server::Server(Environment environment) : thread_(std::move(environment)) {}

Result<std::unique_ptr<Server>> Server::Start(Options options) {
  // Refused before a thread exists, so this failure leaves nothing to undo.
  if (options.dataFolder.empty()) return Fail("the local platform needs a data folder");
  // The constructor is private, which rules out std::make_unique. The folder is made absolute at
  // once, so a later change of the working directory does not move it.
  std::unique_ptr<Server> server(
      new Server({.dataFolder = std::filesystem::absolute(options.dataFolder),
                  .utcOffset = options.utcOffset}));

  // Gives the port, or the first error of the steps. Their order matters: the signer still reads
  // options.dataFolder, and the site then takes options by move, so that the port must come from
  // the site's copy.
  const auto port = server->thread_.Run([&]() -> Result<std::uint16_t> {
    auto store = Store::Open("platform.db");
    if (!store) return store.GetError();
    Provide<Store>(std::move(*store));
    auto signer = play_token::Signer::OpenOrCreate(std::filesystem::absolute(options.dataFolder),
                                                   std::string(play_token::kWevora));
    if (!signer) return signer.GetError();
    Provide<play_token::Signer>(std::make_shared<play_token::Signer>(std::move(*signer)));
    Site& site = Provide<Site>(std::make_shared<Site>(std::move(options)));
    auto listening = Use<Gateway>().Listen(site.GetOptions().port);
    // With port 0 the real number is known only once the socket listens, so the site learns it
    // here.
    if (listening) site.SetPort(*listening);
    return listening;
  });
  // Returning the error destroys the half-made server, and its thread with it.
  if (!port) return port.GetError();
  // Set before the caller gets the server, so Port and Url need no trip to the server's thread.
  server->port_ = *port;
  return server;
}

std::string Server::Url(std::string_view path) const { return LoopbackUrl(port_, path); }

std::int64_t Server::AddUser(const std::string& username,
                             const std::optional<std::string>& password) {
  return thread_.Run([&] { return accounts::Create(username, password).id; });
}

std::string Server::IssueToken(const std::string& username) {
  return thread_.Run([&] { return accounts::IssueToken(accounts::Named(username)); });
}

std::int64_t Server::Publish(const std::string& owner, const std::string& worldName,
                             const WorldFiles& files) {
  return thread_.Run([&] { return PublishWorld(accounts::Named(owner), worldName, files); });
}

std::filesystem::path Server::RepositoryFolder(std::int64_t projectId) {
  return thread_.Run([&] { return Repository::Folder(projectId); });
}

List Server::Sql(std::string_view statement, Args parameters) {
  return thread_.Run([&] { return Db().Rows(statement, parameters); });
}

net::HttpResponse Server::Handle(const net::IncomingRequest& request) {
  return thread_.Run([&] { return Use<Gateway>().Answer(request); });
}

void Server::Advance(std::chrono::seconds duration) {
  thread_.Run([&] { Use<Site>().Advance(duration); });
}

// Changes the rows present at this moment and deletes none.
void Server::ExpireTokens() { Sql("UPDATE tokens SET expiresAt = 0"); }

std::vector<OutboxMessage> Server::Outbox() {
  return thread_.Run([] { return Use<Site>().Outbox(); });
}

// The fault is moved on the server's thread, out of this call's own parameter, which lives until
// Run returns.
void Server::AddFault(Fault fault) {
  thread_.Run([&] { Use<Gateway>().AddFault(std::move(fault)); });
}

void Server::ClearFaults() {
  thread_.Run([] { Use<Gateway>().ClearFaults(); });
}

void Server::ReleaseHeld(std::size_t count) {
  thread_.Run([count] { Use<Gateway>().ReleaseHeld(count); });
}

std::vector<RecordedRequest> Server::Requests(const RequestFilter& filter) {
  return thread_.Run([&] { return Use<Gateway>().Requests(filter); });
}

// The lambda's deduced return type drops the reference that Events gives, so the list is copied on
// the server's thread and the caller never shares it.
std::vector<SocketEvent> Server::SocketEvents() {
  return thread_.Run([] { return Use<LongConnections>().Events(); });
}

// Requests and socket events are kept by two modules; one piece of work empties both.
void Server::ClearRequests() {
  thread_.Run([] {
    Use<Gateway>().ClearRequests();
    Use<LongConnections>().ClearEvents();
  });
}

std::size_t Server::Push(std::int64_t userId, const Value& message) {
  return thread_.Run([&] { return Use<LongConnections>().Push(userId, message); });
}

void Server::DropConnections() {
  thread_.Run([] { Use<LongConnections>().DropAll(); });
}

}  // namespace tovimar::local
