#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Mod/DivivurOravEroruvAra/Core/Server/Records.h"
#include "engine/core/Result.h"

namespace tovimar::ruz {

/// What the server's XML file says under the root element of the current environment.
struct ConfigFile {
  struct WorldServer {
    std::string worldKey;
    /// As written.
    std::string threadNo;
  };

  /// The converted attributes by section name.
  Record sections;
  std::vector<std::string> publicFiles;
  std::vector<WorldServer> worldServers;
};

/// A relative name is taken from the working folder, as on any command line.
Result<ConfigFile> ReadConfigFile(const std::filesystem::path& filename);

/// Gives each world the worker state that it names, or else the one that has the fewest.
PinnedWorlds PinWorlds(const std::vector<ConfigFile::WorldServer>& worlds,
                       std::int64_t threadCount);

}  // namespace tovimar::ruz
