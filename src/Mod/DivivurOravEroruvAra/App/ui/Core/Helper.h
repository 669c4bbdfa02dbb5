#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

/// The earlier component system, which rebuilds a whole page after each change. It draws with the
/// elements of the UI framework, but has rules of its own: see docs/earlier-components.md.
namespace tovimar::ruz::early {

/// The addresses of its files: `Use<Helper>()`. The alias "ui" is set from the start.
class Helper {
 public:
  static constexpr char kFolder[] = "Mod/DivivurOravEroruvAra/App/ui";

  /// Aliases ignore case.
  void SetPathAlias(std::string_view alias, std::string path = {});
  /// An unknown alias stays as it is written.
  std::string FormatFilename(std::string_view name) const;
  /// A file of the world, the assets or the data folder. A failure is logged.
  std::optional<std::string> ReadFile(std::string_view name) const;

 private:
  std::map<std::string, std::string> aliases_{{"ui", kFolder}};
};

}  // namespace tovimar::ruz::early
