/*
 * Runs the update server and the statistics server in one process until an ending signal comes.
 * Main reads the options, starts both servers, hands every version folder to the update server and
 * prints where the two can be reached. It then only waits.
 */
#include <cstdio>
#include <regex>

#include <CLI/CLI.hpp>

#include "engine/fs/Files.h"
#include "local/launch/Launch.h"
#include "local/standins/StatisticsServer.h"
#include "local/standins/UpdateServer.h"

namespace tovimar::local {
namespace {

/// The numbers of a version, for putting the folders in order.
std::vector<int> Numbers(const std::string& version) {
  std::vector<int> numbers;
  static const std::regex kDigits("[0-9]+");
  // "1.10.2" gives {1, 10, 2}, which sorts after the {1, 9, 0} of "1.9.0"; as plain text it would
  // sort before.
  for (auto match = std::sregex_iterator(version.begin(), version.end(), kDigits);
       match != std::sregex_iterator(); ++match) {
    // Nine digits fit an int, so stoi cannot overflow; a longer run counts by its first nine.
    numbers.push_back(std::stoi(match->str().substr(0, 9)));
  }
  return numbers;
}

/// Each folder below `root` is a version, its files the version's files; the highest is announced.
void PublishFolders(UpdateServer& server, const fs::Path& root) {
  std::vector<std::string> versions;
  for (const auto& entry : std::filesystem::directory_iterator(root)) {
    if (entry.is_directory()) versions.push_back(entry.path().filename().string());
  }
  // Lists compare number by number, so "1.2" comes before "1.2.0", and a name without digits comes
  // first.
  std::ranges::sort(versions, {}, Numbers);
  for (const std::string& version : versions) {
    UpdateServer::Files files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / version)) {
      if (!entry.is_regular_file()) continue;
      // The key is the path below the version's folder with forward slashes, such as
      // "bin/tool.txt" on each platform.
      files[entry.path().lexically_relative(root / version).generic_string()] =
          fs::ReadFile(entry.path()).ValueOr("");
    }
    server.Publish(version, files);
  }
}

int Main(int argc, char** argv) {
  std::uint16_t updatesPort = 8193;
  std::uint16_t statisticsPort = 8194;
  fs::Path updates = DefaultAssetFolder() / "../examples/updates";
  CLI::App arguments("The update server and the statistics services, on 127.0.0.1.");
  arguments.add_option("--updates-port", updatesPort)->capture_default_str();
  arguments.add_option("--statistics-port", statisticsPort)->capture_default_str();
  arguments.add_option("--updates", updates, "A folder with a folder for each version")
      ->capture_default_str();
  CLI11_PARSE(arguments, argc, argv);

  const EndingSignals endings;

  auto updateServer = UpdateServer::Start(updatesPort);
  auto statisticsServer = StatisticsServer::Start(statisticsPort);
  // Both servers are started before either is tested, so one run reports the trouble of both.
  if (!updateServer || !statisticsServer) {
    fmt::print(stderr, "{}{}\n", updateServer.Message(), statisticsServer.Message());
    return 1;
  }
  if (std::filesystem::is_directory(updates)) {
    PublishFolders(**updateServer, std::filesystem::absolute(updates).lexically_normal());
  }
  fmt::print("updates at {}, statistics at {}\n", (*updateServer)->Url("/version"),
             (*statisticsServer)->Url());
  // Output to a pipe is buffered; without the flush a program waiting for this line would not see
  // it while Wait holds.
  std::fflush(stdout);
  endings.Wait();
  return 0;
}

}  // namespace
}  // namespace tovimar::local

int main(int argc, char** argv) {
  return tovimar::local::RunProgram("tovimar-stand-ins", tovimar::local::Main, argc, argv);
}
