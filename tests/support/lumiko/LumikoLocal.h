#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "local/lumiko/Service.h"
#include "tests/support/TempFolder.h"
#include "tests/support/net/RawSocket.h"

namespace tovimar::test {

/// An education service for one test, on a port and a folder of its own, which records requests.
/// Faults, the record and SQL are local::lumiko::Service's, reached through `->`:
///
///   environment_.settings["lumiko_url"] = lumiko.Url();
///   lumiko->AddFault({.on = {"GET", "/config/basic"}, .status = 500});
class LumikoLocal {
 public:
  /// With `exampleWorlds`, it hands out the worlds that a new installation has, as the program
  /// does.
  explicit LumikoLocal(bool exampleWorlds = false);

  local::lumiko::Service* operator->() { return service_.get(); }
  /// Also while it is stopped: it comes back on the same port.
  std::string Url(std::string_view path = {}) const;
  const std::filesystem::path& Folder() const { return folder_.Path(); }
  /// The settings that point a client at it.
  Environment::Table Settings() const;

  /// Starts again from what is on disk, on the same port; with its clock stopped at `clock` when
  /// given, else at the tests' virtual time.
  void Restart(std::optional<std::chrono::system_clock::time_point> clock = std::nullopt);
  /// Stops the service; Restart brings it back.
  void Stop() { service_.reset(); }
  /// Drops every connection until `->ClearFaults()`.
  void GoDown();

  /// An account with that phone number and password, made through the service's own routes, as a
  /// person would: an SMS code, a sign-in with it, a password. Gives its token. Blocks the
  /// current state.
  std::string SignUp(const std::string& mobile, const std::string& password);
  /// A new empty world of that name in the current state, packed with its folder on top as the
  /// service's asset "NAME.zip", as courses come, with `extra` files (path in the world, content)
  /// beside it. Gives the asset's address.
  std::string PublishWorld(const std::string& name,
                           const std::vector<std::pair<std::string, std::string>>& extra = {});
  /// A request to the service's "/api/game" routes under `token`, as another client would make
  /// it; gives the answer's `data`, and throws unless it is 200. Blocks the current state.
  Value Ask(const std::string& method, std::string_view path, const Value& body,
            const std::string& token);
  /// The code of the newest text message to that number.
  std::string LastCode(const std::string& mobile);

  /// "GET /api/game/config/basic", for each recorded request, without the query.
  std::vector<std::string> RequestLines();

 private:
  TempFolder folder_;
  ReservedPort port_;
  bool exampleWorlds_;
  std::unique_ptr<local::lumiko::Service> service_;
};

}  // namespace tovimar::test
