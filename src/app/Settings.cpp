/*
 * Builds the environment from layers and applies the screen size found in it. The process's
 * variables come first because they help to choose the data folder, which in turn holds the
 * default settings file. Parameters are read after that file and so override it.
 */
#include "app/Settings.h"

#include <unistd.h>

#include "app/cli/CommandLine.h"
#include "engine/core/Text.h"
#include "engine/data/Json.h"
#include "engine/fs/Files.h"
#include "engine/gui/Screen.h"

namespace tovimar::app {
namespace {

// A later pair replaces an earlier one of the same name. A text that cannot be split gives false
// and leaves the table as it was.
bool AddPair(std::string_view pair, Environment::Table& table) {
  auto assignment = SplitAssignment(pair);
  if (!assignment) return false;
  table.insert_or_assign(std::move(assignment->first), std::move(assignment->second));
  return true;
}

Result<> ReadSettings(const fs::Path& file, Environment::Table& settings) {
  const auto content = fs::ReadFile(file);
  if (!content) return content.GetError();
  const auto document = json::Decode(*content);
  if (!document) return Fail("{} is damaged: {}", file.string(), document.Message());
  if (!document->IsRecord()) return Fail("{} must hold one JSON object", file.string());

  // Values are kept as text, so a number or boolean in the file ends up in the same form as one
  // from a parameter. Lists and records are refused.
  for (const auto& [name, value] : document->Fields()) {
    if (value.IsList() || value.IsRecord()) {
      return Fail("{}: \"{}\" must be a text, a number or a boolean", file.string(), name);
    }
    settings[name] = value.ToString();
  }
  return {};
}

}  // namespace

Result<Environment> MakeEnvironment(const LaunchOptions& options) {
  Environment environment{.assetFolder = DefaultAssetFolder()};
  // `environ` ends with a null pointer. The result is ignored, so an entry that is no pair is
  // skipped.
  for (char** variable = environ; *variable; ++variable) AddPair(*variable, environment.variables);

  const auto dataFolder = ChooseDataFolder(options.dataFolder, environment.variables);
  if (!dataFolder) return dataFolder.GetError();
  // The folder has to exist before the next step, since canonical() fails on a path that does not.
  const auto made = fs::CreateFolder(std::filesystem::absolute(*dataFolder));
  if (!made) return made.GetError();
  environment.dataFolder = std::filesystem::canonical(*dataFolder);

  const bool named = !options.settingsFile.empty();
  const fs::Path file = named ? std::filesystem::absolute(options.settingsFile)
                              : environment.dataFolder / "settings.json";
  // A settings file that was named must be readable, while the default one may be absent.
  if (named || fs::Exists(file)) {
    if (const auto read = ReadSettings(file, environment.settings); !read) return read.GetError();
  }
  for (const std::string& parameter : options.parameters) {
    // Tested before AddPair, because a link may itself contain an equals sign.
    if (parameter.starts_with("tovimar://")) {
      environment.settings["url_protocol"] = parameter;
    } else if (!AddPair(parameter, environment.settings)) {
      return Fail("\"{}\" is neither a sub-command nor a name=value pair; see --help", parameter);
    }
  }
  environment.platform = environment.Setting("platform", environment.platform);
  return environment;
}

Result<> ApplyScreenSize() {
  const auto setting = GetEnvironment().Setting("screen");
  if (!setting) return {};

  std::vector<double> sides;
  for (const std::string& side : text::Split(*setting, "x")) {
    // A side that is no integer becomes 0 and so fails the range check below.
    sides.push_back(static_cast<double>(text::ParseInteger(side).value_or(0)));
  }
  const auto fits = [](double side) { return side >= 200 && side <= 8192; };
  // The count is tested first, so sides[1] is read only if it exists. "1280x720" passes,
  // "1280x720x2" and "100x720" do not.
  if (sides.size() != 2 || !fits(sides[0]) || !fits(sides[1])) {
    return Fail("screen={} must be like 1280x720, each side from 200 to 8192", *setting);
  }
  Use<gui::Screen>().Resize({sides[0], sides[1]});
  return {};
}

}  // namespace tovimar::app
