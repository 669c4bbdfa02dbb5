#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "local/Server.h"
#include "tests/support/TempFolder.h"
#include "tests/support/net/RawSocket.h"

namespace tovimar::test {

struct Account {
  std::int64_t id = 0;
  std::string username;
  std::string password;
  std::string token;
};

/// A local platform for one test, on a free port with a folder of its own. It records requests, and
/// its clock stands at TestEnvironment's start until `platform->Advance`. Faults, the record, the
/// outbox, publishing and SQL are local::Server's, reached through `->`:
///
///   environment_.settings["platform_url"] = platform.Url();
///   platform->AddFault({.on = {"POST", "/users/login"}, .status = 503});
///   EXPECT_EQ(platform.Count("POST", "/users/login"), 1);
class LocalPlatform {
 public:
  /// The folder, the port, the clock, the recording and the cost of hashing are set here.
  explicit LocalPlatform(local::Options options = {});

  local::Server* operator->() { return server_.get(); }
  std::string Url(std::string_view path = {}) const { return server_->Url(path); }
  const std::filesystem::path& Folder() const { return folder_.Path(); }

  /// Starts again from what is on disk, on the same port.
  void Restart();
  /// Drops every connection and request until `platform->ClearFaults()`.
  void GoDown();
  /// Stops at once, as a killed process would: requests that it holds get no answer, and their
  /// connections close. Nothing but Restart may be called until then.
  void Kill();

  /// The password is the name followed by "-secret".
  Account AddUser(const std::string& username);
  void AddMember(std::int64_t projectId, const Account& user);
  /// Type 4 is a school.
  void AddOrganisation(const Account& user, std::string_view fullname, int type);

  /// Asks as another client would, leaving no record: `Call("PUT", "/core/v0/projects/1", …)`.
  net::HttpResponse Call(std::string_view method, std::string_view target, const Value& body = {},
                         std::string_view token = {});

  /// How many recorded requests have this method and this text in their path and query.
  int Count(std::string method, std::string target);
  /// "POST /core/v0/users/login", for each recorded request.
  std::vector<std::string> RequestLines(const local::RequestFilter& filter = {});
  /// The latest code for a phone number, an e-mail address or a picture's key; empty without one.
  std::string LastCode(std::string_view recipient);
  /// The code that authorising this account at "qq" or "weixin" gives.
  std::string OutsideCode(std::string_view provider, std::string_view account);
  /// The `data` of the behaviour events with this action, oldest first.
  List Events(std::string_view action);
  /// The records that the log server received.
  List Reports();

 private:
  TempFolder folder_;
  ReservedPort port_;
  local::Options options_;
  std::unique_ptr<local::Server> server_;
};

}  // namespace tovimar::test
