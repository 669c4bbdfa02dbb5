#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Text.h"
#include "tests/support/process/Process.h"

namespace tovimar::test {

/// What the servers of a test's cluster share.
inline constexpr std::string_view kClusterSecret = "the servers of this test";

/// A file of examples/server with the ports that it names replaced, and the test's cluster secret.
/// The services' key routes that it names are replaced too where `ports` gives them, and left out
/// otherwise, so that the server checks no ids rather than reading a key from whatever listens on a
/// fixed port.
inline std::string ExampleConfig(std::string_view name,
                                 const std::map<std::string, std::string>& ports) {
  std::string config = ReadFile(SourceFolder() / "examples/server" / name);
  for (const auto& [given, free] : ports)
    config = text::ReplaceAll(config, fmt::format("\"{}\"", given), fmt::format("'{}'", free));
  // The servers of one test are one cluster, with a secret of its own rather than the examples'.
  if (const std::size_t server = config.find("<Server "); server != std::string::npos) {
    config.insert(server + 8, fmt::format("clusterSecret='{}' ", kClusterSecret));
  }
  for (const std::string_view key : {"lumikoKey", "wevoraKey"}) {
    const std::size_t start = config.find(std::string(key) + "=\"");
    if (start == std::string::npos) continue;
    const std::size_t end = config.find('"', start + key.size() + 2);
    config.erase(start, end + 1 - start);
  }
  return config;
}

/// The real program in server mode, in a folder of its own, with its whole log on standard error.
class ServerProcess : private TempFolder, public Process {
 public:
  /// With `descriptors`, the process may have no more files open than that. `data` is its data
  /// folder, one of its own unless another is given, so that a restart can find what it kept.
  /// The configuration is written as server.xml, and `configFile` names the file that it reads;
  /// with an empty one it is written as config.xml, which the server reads when none is named.
  /// `settings` go on its command line after the configuration, as "name=value".
  explicit ServerProcess(std::string_view config, std::map<std::string, std::string> variables = {},
                         std::optional<int> descriptors = {}, std::string data = "data",
                         std::string_view configFile = "server.xml",
                         const std::vector<std::string>& settings = {})
      : Process(Arguments(Path(), config, descriptors, data, configFile, settings),
                {.variables = std::move(variables), .folder = Path()}) {}

  /// Waits until it has reached the control server.
  [[nodiscard]] bool WaitUntilLinked() { return WaitForText("成功连接控制服务"); }

 private:
  static std::vector<std::string> Arguments(const std::filesystem::path& folder,
                                            std::string_view config, std::optional<int> descriptors,
                                            const std::string& data, std::string_view configFile,
                                            const std::vector<std::string>& settings) {
    WriteFile(folder / (configFile.empty() ? "config.xml" : "server.xml"), config);
    std::vector<std::string> arguments;
    if (descriptors) arguments = {"prlimit", fmt::format("--nofile={0}:{0}", *descriptors)};
    arguments.push_back(Program("tovimar"));
    for (const std::string_view argument : {"--verbose", "--data", data.c_str(), "servermode=true"})
      arguments.emplace_back(argument);
    if (!configFile.empty()) arguments.push_back(fmt::format("ConfigFile={}", configFile));
    arguments.insert(arguments.end(), settings.begin(), settings.end());
    return arguments;
  }
};

}  // namespace tovimar::test
