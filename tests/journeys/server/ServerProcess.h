#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/core/Text.h"
#include "tests/support/process/Process.h"

namespace tovimar::test {

/// A file of examples/server with the ports that it names replaced.
inline std::string ExampleConfig(std::string_view name,
                                 const std::map<std::string, std::string>& ports) {
  std::string config = ReadFile(SourceFolder() / "examples/server" / name);
  for (const auto& [given, free] : ports)
    config = text::ReplaceAll(config, '"' + given + '"', '\'' + free + '\'');
  return config;
}

/// The real program in server mode, in a folder of its own, with its whole log on standard error.
class ServerProcess : private TempFolder, public Process {
 public:
  explicit ServerProcess(std::string_view config, std::map<std::string, std::string> variables = {})
      : Process({Program("tovimar"), "--verbose", "--data", "data", "servermode=true",
                 "ConfigFile=" + Store(Path(), config)},
                {.variables = std::move(variables), .folder = Path()}) {}

  /// Waits until it has reached the control server.
  [[nodiscard]] bool WaitUntilLinked() { return WaitForText("成功连接控制服务"); }

 private:
  static std::string Store(const std::filesystem::path& folder, std::string_view config) {
    WriteFile(folder / "server.xml", config);
    return "server.xml";
  }
};

}  // namespace tovimar::test
