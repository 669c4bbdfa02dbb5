/*
 * Runs a real local server inside the test process and gives shortcuts for filling and questioning
 * it. The constructor settles the options and Restart builds the server from them, so a later
 * restart finds the same port and data. Accounts, requests, codes and stored events go through
 * that one server_, which is null between Kill and Restart.
 */
#include "tests/support/local/LocalPlatform.h"

#include "engine/data/Json.h"
#include "engine/data/Url.h"
#include "local/state/Store.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::test {
namespace {

// Expects rows with a `data` column of JSON text and replaces each row in place by the value
// parsed from it, so the query's order is kept.
List DataOf(List rows) {
  for (Value& row : rows) row = local::JsonColumn(row["data"]);
  return rows;
}

}  // namespace

LocalPlatform::LocalPlatform(local::Options options) : options_(std::move(options)) {
  const Environment environment = TestEnvironment(Folder());
  options_.dataFolder = Folder();
  options_.port = port_.Number();
  options_.virtualTime = environment.virtualTime;
  options_.utcOffset = environment.utcOffset;
  options_.recordRequests = true;
  options_.passwordRounds = 1;
  Restart();
}

void LocalPlatform::Restart() {
  // The old server goes first: were it still alive during Start, two servers would want one port
  // and one folder.
  server_.reset();
  server_ = local::OrThrow(local::Server::Start(options_));
}

// The port and the folder are members of their own and outlive the server, which lets Restart come
// back to both.
void LocalPlatform::Kill() { server_.reset(); }

void LocalPlatform::GoDown() {
  // The fault is in place before the connections are cut, so a client that reconnects at once
  // already meets it.
  server_->AddFault({.kind = local::Fault::Kind::Drop, .times = local::Fault::kAlways});
  server_->DropConnections();
}

Account LocalPlatform::AddUser(const std::string& username) {
  const std::string password = username + "-secret";
  // A braced list is evaluated from left to right, so the user exists before a token is issued for
  // it.
  return {server_->AddUser(username, password), username, password, server_->IssueToken(username)};
}

void LocalPlatform::AddMember(std::int64_t projectId, const Account& user) {
  // The membership takes createdAt from the user's own row. An id without a user selects no row,
  // so nothing is inserted.
  server_->Sql(
      "INSERT INTO members(projectId, userId, createdAt) "
      "SELECT ?, id, createdAt FROM users WHERE id = ?",
      {projectId, user.id});
}

void LocalPlatform::AddOrganisation(const Account& user, std::string_view fullname, int type) {
  server_->Sql("INSERT INTO organisations(userId, fullname, type) VALUES(?, ?, ?)",
               {user.id, fullname, type});
}

net::HttpResponse LocalPlatform::Call(std::string_view method, std::string_view target,
                                      const Value& body, std::string_view token) {
  // The target is made a full address only to split it into path and query; the request then goes
  // straight to the handler, not over a socket.
  const url::Parts address = url::Parse(Url(target)).value();
  return server_->Handle({.method = std::string(method),
                          .rawPath = address.path,
                          .rawQuery = address.query,
                          .headers = {{"Authorization", "Bearer " + std::string(token)}},
                          .body = body.IsNil() ? "" : json::Encode(body)});
}

int LocalPlatform::Count(std::string method, std::string target) {
  return static_cast<int>(server_->Requests({std::move(method), std::move(target)}).size());
}

std::vector<std::string> LocalPlatform::RequestLines(const local::RequestFilter& filter) {
  std::vector<std::string> lines;
  for (const local::RecordedRequest& request : server_->Requests(filter)) {
    lines.push_back(request.method + " " + request.rawPath);
  }
  return lines;
}

std::string LocalPlatform::LastCode(std::string_view recipient) {
  std::string code;
  for (const local::OutboxMessage& message : server_->Outbox()) {
    // Later matches overwrite earlier ones, and a message without a code does not hide the last
    // one that had it.
    if (message.to == recipient && !message.code.empty()) code = message.code;
  }
  return code;
}

std::string LocalPlatform::OutsideCode(std::string_view provider, std::string_view account) {
  const net::HttpResponse granted = Call(
      "GET", fmt::format("/oauth/{}/grant?state=none&account={}", provider, url::Encode(account)));
  // The code travels in the redirect's query: `code=abc&state=none` gives `abc`.
  const url::Parts next = url::Parse(Url(net::HeaderValue(granted.headers, "Location"))).value();
  return url::ParseQuery(next.query)["code"].TextOr();
}

List LocalPlatform::Events(std::string_view action) {
  return DataOf(server_->Sql("SELECT data FROM events WHERE action = ? ORDER BY id", {action}));
}

List LocalPlatform::Reports() {
  return DataOf(server_->Sql("SELECT data FROM reports ORDER BY id"));
}

}  // namespace tovimar::test
