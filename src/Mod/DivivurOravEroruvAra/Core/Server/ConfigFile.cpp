/*
 * Turns the server's XML file into sections, public file names and world entries, and spreads the
 * worlds over the worker states. ReadConfigFile looks under the root element for the current
 * environment and passes section attributes through Convert, so that later code meets booleans,
 * integers and milliseconds where the text has that form. PinWorlds stands apart because it needs
 * the thread count, which its caller knows once the sections are merged.
 */
#include "Mod/DivivurOravEroruvAra/Core/Server/ConfigFile.h"

#include <algorithm>
#include <array>

#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "engine/core/Text.h"
#include "engine/data/Xml.h"

namespace tovimar::ruz {
namespace {

/// A section is named after the last step of its path.
constexpr std::array<std::string_view, 12> kSectionPaths{"Server",
                                                         "World",
                                                         "Tamberlyn",
                                                         "TamberlynMini",
                                                         "AutoRoom",
                                                         "CreateRoom",
                                                         "Server/ControlServer",
                                                         "Server/WorkerServer",
                                                         "Player",
                                                         "PlayToken",
                                                         "DataHandler",
                                                         "Debug"};

constexpr std::array<std::pair<std::string_view, double>, 5> kMillisecondsPerUnit{
    {{"ms", 1}, {"s", 1000}, {"m", 60'000}, {"h", 3'600'000}, {"d", 86'400'000}}};

/// Milliseconds for an interval such as "90s"; any other text as it is.
Value GetTimeValue(std::string_view text) {
  for (const auto& [unit, factor] : kMillisecondsPerUnit) {
    if (!text.ends_with(unit)) continue;
    const auto digits = text.substr(0, text.size() - unit.size());
    // "90s" gives 90 * 1000 = 90000, while "1.5s" stays text. "90ms" ends in "s" as well, but
    // there the rest is "90m", which is not all digits, so the order of the units does not matter.
    if (const auto count = text::ParseNumber(digits); count && text::IsDigits(digits))
      return *count * factor;
  }
  return text;
}

Value Convert(std::string_view text) {
  if (text::EqualsIgnoringCase(text, "true")) return true;
  if (text::EqualsIgnoringCase(text, "false")) return false;
  const auto number = text::ParseInteger(text);
  if (number && text::IsDigits(text.substr(text.starts_with('-') ? 1 : 0))) return *number;
  return GetTimeValue(text);
}

void CopyXmlAttr(Record& section, const xml::Node& element) {
  for (const auto& [name, text] : element.attr) section.Set(name, Convert(text.TextOr()));
}

std::string_view RootName() {
  const RUZ& ruz = Use<RUZ>();
  if (ruz.IsDevEnv) return "RorudodIradUvudodDev";
  return ruz.IsTestEnv ? "RorudodIradUvudodTest" : "RorudodIradUvudod";
}

}  // namespace

Result<ConfigFile> ReadConfigFile(const std::filesystem::path& filename) {
  std::error_code ignored;
  const auto document = xml::ParseFile(absolute(filename, ignored));
  if (!document) return document.GetError();
  // An absent root is no failure: the selections below find nothing, and the caller gets empty
  // sections to merge.
  if (!document->Child(RootName())) {
    Use<RUZ>().WARN.Format("{} has no element {}, so the defaults apply", filename.string(),
                           RootName());
  }
  const auto select = [&](std::string_view path) {
    // A path that itself begins with "/" gives a double slash, as in Root//PublicFile, which in
    // XPath matches at any depth below the root.
    return xml::Select(*document, fmt::format("/{}/{}", RootName(), path));
  };

  ConfigFile file;
  for (const std::string_view path : kSectionPaths) {
    Record section;
    if (const auto found = select(path); !found.empty()) CopyXmlAttr(section, *found.front());
    // For "Server", rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name;
    // "Server/ControlServer" gives "ControlServer".
    file.sections.Set(path.substr(path.rfind('/') + 1), std::move(section));
  }
  for (const xml::Node* element : select("/PublicFile[@filename]")) {
    file.publicFiles.push_back(element->attr["filename"].TextOr());
  }
  for (const xml::Node* element : select("/WorldServer[@worldKey]")) {
    file.worldServers.push_back(
        {element->attr["worldKey"].TextOr(), element->attr["threadNo"].TextOr()});
  }
  return file;
}

PinnedWorlds PinWorlds(const std::vector<ConfigFile::WorldServer>& worlds,
                       std::int64_t threadCount) {
  std::map<std::string, int> load;
  for (std::int64_t no = 1; no <= threadCount; ++no) load[RUZ::GetWorkerThreadName(no)] = 0;

  PinnedWorlds pinned;
  // Worlds that name a worker are counted before the rest are placed, so that the balancing sees
  // their load. With two workers, and A and C both on worker 1, the loads are 2 and 0, and B
  // without a number goes to worker 2.
  for (const auto& [worldKey, threadNo] : worlds) {
    PinnedWorld& world = pinned[worldKey] = {.worldKey = worldKey};
    const auto state = load.find(std::string(RUZ::WorkerThreadName) + threadNo);
    // A number that no worker has, such as "9" among four, leaves the world to the second pass.
    if (state == load.end()) continue;
    world.threadName = state->first;
    ++state->second;
  }
  for (auto& [worldKey, world] : pinned) {
    // With no workers there is no minimum to dereference, and threadName stays unset.
    if (world.threadName || load.empty()) continue;
    const auto lightest = std::ranges::min_element(load, {}, &decltype(load)::value_type::second);
    world.threadName = lightest->first;
    ++lightest->second;
  }
  return pinned;
}

}  // namespace tovimar::ruz
