#include <algorithm>
#include <chrono>
#include <filesystem>

#include "bench/support/Report.h"
#include "engine/net/HttpClient.h"
#include "engine/runtime/Loop.h"
#include "engine/runtime/Runtime.h"
#include "local/standins/UpdateServer.h"
#include "script/Gorse/Network/NetworkClient.h"
#include "script/zemprotobuf/packets/PacketPbHelper.h"
#include "zem_mod/AutoUpdater/AssetsManager.h"
#include "zem_mod/TamberlynClient/launcher/HallServer.h"
#include "zem_mod/TamberlynClient/protozems/cs_hall_pb_helper.h"

// The updater's side of the network: reading a large list, and installing many files while the
// frames go on.

namespace {

using namespace tovimar;
using autoupdater::AssetsManager;
using UpdateState = autoupdater::State;

constexpr int kListLines = 20'000;
constexpr int kFiles = 1'000;
constexpr int kRoundTrips = 100'000;

/// Hall logins over loopback, all under way at once; gives the round trips a second.
double RoundTrips(Runtime& runtime) {
  auto hall = std::move(*tamberlyn::HallServer::Start());
  auto& helper = Use<zemprotobuf::PacketPbHelper>();
  gorse::GameNetworkClient client;
  helper.SetNid(
      client.Connect("127.0.0.1", std::to_string(hall->Port()), {}, tamberlyn::HallServer::kFile));
  int answered = 0;
  const auto count = [&answered](const Value&, const Value&) { ++answered; };
  // The first one opens the connection.
  tamberlyn::SendCSLoginHallReq("warm", "key", "pc", count);
  (void)runtime.RunUntil([&] { return answered == 1; }, std::chrono::seconds(10));
  const double milliseconds = bench::Milliseconds([&] {
    for (int request = 0; request < kRoundTrips; ++request)
      tamberlyn::SendCSLoginHallReq("user", "key", "pc", count);
    (void)runtime.RunUntil([&] { return answered == kRoundTrips + 1; }, std::chrono::seconds(60));
  });
  return answered == kRoundTrips + 1 ? kRoundTrips / milliseconds * 1000 : 0;
}

/// Runs the state until `done`, moving the clock by one apply tick when nothing else happens, and
/// gives the longest real time that one turn of the main state took: what a window's frame waits
/// for. The clock's moves wait for the worker states too, and so do not count as frames.
double RunFrames(Runtime& runtime, const std::function<bool()>& done) {
  (void)detail::TakeLongestTurn();
  while (!done()) {
    if (!runtime.RunUntil(done, std::chrono::milliseconds(1))) runtime.Advance(100ms);
  }
  return std::chrono::duration<double, std::milli>(detail::TakeLongestTurn()).count();
}

}  // namespace

int main() {
  const auto folder = std::filesystem::temp_directory_path() / "tovimar-bench-network";
  std::filesystem::remove_all(folder);
  Runtime runtime({.dataFolder = folder, .virtualTime = std::chrono::system_clock::now()});
  const tovimar::State::Scope scope(runtime.Main());

  auto server = std::move(*local::UpdateServer::Start());
  local::UpdateServer::Files files;
  for (int file = 0; file < kFiles; ++file) {
    files[fmt::format("assets/{}/file{}.txt", file % 10, file)] = std::string(200, 'a' + file % 26);
  }
  server->Publish("2.0.0", files);

  std::vector<UpdateState> states;
  AssetsManager manager;
  std::filesystem::create_directories(folder);
  std::FILE* config = std::fopen((folder / "updater.xml").c_str(), "w");
  fmt::print(config, "<configs><version>{}</version><hosts><host>{}</host></hosts></configs>",
             server->Url("/version"), server->Url("/"));
  std::fclose(config);
  manager.OnInit(folder, folder / "updater.xml",
                 [&](UpdateState state, const auto&) { states.push_back(state); });
  bool checked = false;
  manager.Check("1.0.0", [&](bool) { checked = true; });
  (void)runtime.RunUntil([&] { return checked; }, std::chrono::seconds(10));

  // Half the lines repeat an earlier one, so the duplicate search has work to do.
  std::string list;
  for (int line = 0; line < kListLines; ++line) {
    list += fmt::format("big/{}.bin.gz,{:032x},{}\n", line % (kListLines / 2), line % 7, 1000);
  }
  bool parsed = false;
  bench::AtMost(
      "read a list of 20,000 lines and drop the repeated addresses",
      bench::Milliseconds([&] { parsed = manager.ParseManifest(list, server->Url("/")); }), 50,
      "ms");

  AssetsManager installer;
  std::vector<UpdateState> installing;
  installer.OnInit(folder, folder / "updater.xml",
                   [&](UpdateState state, const auto&) { installing.push_back(state); });
  bool ready = false;
  installer.Check("1.0.0", [&](bool) { ready = true; });
  (void)runtime.RunUntil([&] { return ready; }, std::chrono::seconds(10));
  const auto ended = [&](UpdateState last) {
    return [&installing, last] { return !installing.empty() && installing.back() >= last; };
  };
  installer.Download();
  (void)runtime.RunUntil(ended(UpdateState::ASSETS_DOWNLOADED), std::chrono::seconds(120));
  installer.Apply();
  const double longest = RunFrames(runtime, ended(UpdateState::UPDATED));
  bench::AtMost("the longest frame while 1,000 files are installed", longest, 16, "ms");

  std::filesystem::remove_all(folder);

  Runtime network({.dataFolder = folder});
  const tovimar::State::Scope networkScope(network.Main());
  bench::AtLeast("hall logins through the packet layer over loopback", RoundTrips(network), 50'000,
                 "/s");
  return parsed && installing.back() == UpdateState::UPDATED ? 0 : 1;
}
