#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/runtime/RuntimeThread.h"
#include "local/Types.h"

namespace tovimar::local {

/// The local platform: every gateway on one loopback port, served by a runtime and a thread of its
/// own. Its methods may be called from any other thread and wait for the server's; they throw what
/// went wrong there.
class Server {
 public:
  static Result<std::unique_ptr<Server>> Start(Options options);

  std::uint16_t Port() const { return port_; }
  /// "http://127.0.0.1:port" followed by `path`.
  std::string Url(std::string_view path = {}) const;

  // Administration.

  /// Gives the user's id. Without a password nobody can sign in to the account by name.
  std::int64_t AddUser(const std::string& username, const std::optional<std::string>& password);
  std::string IssueToken(const std::string& username);
  /// Makes the owner's world, or replaces its files, as a finished upload would. The revision is
  /// that of "revision.xml". Gives the project's id.
  std::int64_t Publish(const std::string& owner, const std::string& worldName,
                       const WorldFiles& files);
  /// A bare git repository.
  std::filesystem::path RepositoryFolder(std::int64_t projectId);
  /// Runs one statement on the platform's database (state/Schema.cpp) and gives its rows.
  List Sql(std::string_view statement, Args parameters = {});
  /// Answers a request without the network, the faults and the record of requests.
  net::HttpResponse Handle(const net::IncomingRequest& request);

  // For tests.

  /// Moves the server's clock: tokens, codes and locks age.
  void Advance(std::chrono::seconds duration);
  /// Ends every token that has been issued so far.
  void ExpireTokens();
  std::vector<OutboxMessage> Outbox();

  void AddFault(Fault fault);
  void ClearFaults();
  /// The oldest `count` of the answers held, all of them by default.
  void ReleaseHeld(std::size_t count = static_cast<std::size_t>(-1));
  /// In the order of their arrival, without those of the long connection.
  std::vector<RecordedRequest> Requests(const RequestFilter& filter = {});
  std::vector<SocketEvent> SocketEvents();
  /// Forgets the requests and the socket events.
  void ClearRequests();

  /// Sends "app/msg" to the connections on which the user has signed in, and gives their number.
  std::size_t Push(std::int64_t userId, const Value& message);
  void DropConnections();

 private:
  explicit Server(Environment environment);

  RuntimeThread thread_;
  std::uint16_t port_ = 0;
};

}  // namespace tovimar::local
