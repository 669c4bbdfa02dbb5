/*
 * Keeps the server's settings in two forms: sections of loosely typed values, and typed views
 * built from them. Construction starts from the built-in defaults, merges the XML file over them,
 * adds the two key settings of the environment and then calls brindlemoor::Replace; a failure on
 * the way asks the process to exit. Accessors such as Server and World return the views, so a
 * change to sections_ shows there once UpdateViews has run. SectionReader converts between the two
 * forms, and falls back on the defaults for numbers but not for flags or texts.
 */
#include "Mod/DivivurOravEroruvAra/Core/Server/Config.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>

#include "Mod/DivivurOravEroruvAra/Brindlemoor/Server/Config.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/ConfigFile.h"
#include "engine/net/Http.h"
#include "engine/runtime/Runtime.h"

namespace tovimar::ruz {
namespace {

// UpdateViews builds a typed view for each type here. "World" has to stay among them, because
// World() falls back on it with at(), which throws when the entry is missing.
constexpr std::array kWorldTypes{"World", "Tamberlyn", "TamberlynMini", "AutoRoom", "CreateRoom"};

/// The defaults of a world type that shows each player only those around it.
struct AreaWorld {
  int areaSize, areaMinClientCount, areaMaxClientCount, minClientCount, maxClientCount;

  static void Fields(auto& self, auto&& field) {
    field("areaSize", self.areaSize);
    field("areaMinClientCount", self.areaMinClientCount);
    field("areaMaxClientCount", self.areaMaxClientCount);
    field("minClientCount", self.minClientCount);
    field("maxClientCount", self.maxClientCount);
  }
};

Record Defaults() {
  const Record thisMachine{{"innerIp", "127.0.0.1"},
                           {"innerPort", "9000"},
                           {"outerIp", "127.0.0.1"},
                           {"outerPort", "9000"}};
  // LoadConfig uses the result of Find without a test, so each section that a file can fill needs
  // an entry here, even an empty one. The kind matters too: paths are pushed to PublicFiles, and
  // pins are merged into WorldServers.
  return {
      {"Server", Record{{"threadCount", 1},
                        {"threadMaxClientCount", 500},
                        {"listenIp", "0.0.0.0"},
                        {"isControlServer", true},
                        {"isWorkerServer", true},
                        {"maxClientCount", 8000},
                        {"maxConnectionsPerIp", 1000},
                        {"loginTimeout", 10'000}}},
      {"ControlServer", thisMachine},
      {"WorkerServer", thisMachine},
      {"World", Record{{"areaSize", 0}, {"minClientCount", 50}, {"maxClientCount", 200}}},
      {"Tamberlyn", ToValue(AreaWorld{.areaSize = 128,
                                      .areaMinClientCount = 50,
                                      .areaMaxClientCount = 200,
                                      .minClientCount = 200,
                                      .maxClientCount = 500})},
      {"TamberlynMini", ToValue(AreaWorld{.areaSize = 128,
                                          .areaMinClientCount = 0,
                                          .areaMaxClientCount = 200,
                                          .minClientCount = 0,
                                          .maxClientCount = 200})},
      {"AutoRoom", ToValue(AreaWorld{.areaSize = 30000,
                                     .areaMinClientCount = 1,
                                     .areaMaxClientCount = 12,
                                     .minClientCount = 1,
                                     .maxClientCount = 12})},
      {"CreateRoom", ToValue(AreaWorld{.areaSize = 30000,
                                       .areaMinClientCount = 1,
                                       .areaMaxClientCount = 200,
                                       .minClientCount = 1,
                                       .maxClientCount = 200})},
      {"Player",
       Record{{"sendPacketFrequency", 0}, {"minAliveTime", 60'000}, {"aliveDuration", 300'000}}},
      {"DataHandler",
       Record{{"filename", "Mod/DivivurOravEroruvAra/Core/Server/ServerDataHandler"}}},
      {"Debug", Record{{"NetDebug", false}, {"PlayerLoginLogoutDebug", true}}},
      {"PublicFiles", List{}},
      {"WorldServers", Record{}},
      {"Brindlemoor", Record{{"IsDelayDelWorld", false}, {"DelayDelWorldTime", 120}}},
      {"PlayToken", Record{}},
  };
}

/// Reads one section's values as the types that the server needs.
struct SectionReader {
  const Value& given;
  const Value& defaults;

  // Text that is no number gives way to the default, while an absent attribute stays nullopt, so
  // that a caller can tell it from 0. In Tamberlyn, areaMinClientCount "abc" gives 50; in World,
  // which has no default of that name, it gives nullopt.
  std::optional<std::int64_t> OptionalNumber(std::string_view name) const {
    constexpr double kLargest = 1e12;  // Any duration then fits the clock's range.
    auto number = given[name].ToNumber();
    if (!number && !given[name].IsNil()) number = defaults[name].ToNumber();
    if (!number) return std::nullopt;
    // Clamped before the cast, because converting a double beyond the range of int64_t is
    // undefined: 1e30 becomes 1e12. The cast drops fractions, so 2.7 gives 2.
    return static_cast<std::int64_t>(std::clamp(*number, -kLargest, kLargest));
  }
  std::int64_t Number(std::string_view name) const {
    return OptionalNumber(name).value_or(defaults[name].AsInteger().value_or(0));
  }
  bool Flag(std::string_view name) const { return given[name].IsTruthy(); }
  // Empty text counts as absent, which lets an attribute written as "" clear a default such as
  // listenIp.
  std::optional<std::string> Text(std::string_view name) const {
    auto text = given[name].ToText();
    return text == "" ? std::nullopt : text;
  }
  std::vector<std::string> Words(std::string_view name) const {
    return text::Words(given[name].TextOr(), ", \t\r\n");
  }
};

ServerSection ReadServer(const SectionReader& read) {
  return {.threadCount = ClampThreadCount(read.Number("threadCount")),
          .threadMaxClientCount = read.Number("threadMaxClientCount"),
          .maxClientCount = read.Number("maxClientCount"),
          .maxConnectionsPerIp = read.Number("maxConnectionsPerIp"),
          .loginTimeout = std::chrono::milliseconds(read.Number("loginTimeout")),
          .listenIp = read.Text("listenIp"),
          .listenPort = read.Text("listenPort"),
          .isControlServer = read.Flag("isControlServer"),
          .isWorkerServer = read.Flag("isWorkerServer"),
          .serverId = read.given["serverId"],
          .adminIps = read.Words("adminIps"),
          .serverIps = read.Words("serverIps"),
          .clusterSecret = read.Text("clusterSecret"),
          .clusterSecretFile = read.Text("clusterSecretFile")};
}

AddressSection ReadAddress(const SectionReader& read) {
  return {read.Text("innerIp"), read.Text("innerPort"), read.Text("outerIp"),
          read.Text("outerPort")};
}

// areaMinClientCount stays optional because absent differs from 0: World has none by default,
// TamberlynMini has 0. Attributes without a typed member, such as areaMaxClientCount, are reached
// through fields.
WorldSection ReadWorld(const SectionReader& read) {
  return {.areaSize = read.Number("areaSize"),
          .areaMinClientCount = read.OptionalNumber("areaMinClientCount"),
          .minClientCount = read.Number("minClientCount"),
          .maxClientCount = read.Number("maxClientCount"),
          .IsEditable = read.Flag("IsEditable"),
          .isEnablePlayerSelfAreaSize = read.Flag("isEnablePlayerSelfAreaSize"),
          .storePath = read.Text("storePath"),
          .fields = read.given.Fields()};
}

PlayerSection ReadPlayer(const SectionReader& read) {
  using std::chrono::milliseconds;
  return {.sendPacketFrequency = milliseconds(read.Number("sendPacketFrequency")),
          .minAliveTime = milliseconds(read.Number("minAliveTime")),
          .aliveDuration = milliseconds(read.Number("aliveDuration"))};
}

bool IsListed(const std::string& ip, const std::vector<std::string>& list) {
  return net::IsLoopback(ip) || std::ranges::count(list, ip) > 0;
}

}  // namespace

Config::Config() : sections_(Defaults()) {
  UpdateViews();
  // Only the default file may be missing: a server whose file it cannot use, named or the default
  // with a slip in its text, would run open to every address, with none of the keys and limits
  // that the file was written to set.
  const std::optional<std::string> named = GetEnvironment().Setting("ConfigFile");
  const std::filesystem::path file = named.value_or("config.xml");
  std::error_code unknown;
  // LoadConfig is tried first, so even a missing default file leaves an error in the log. With no
  // name given and no config.xml there, the defaults serve; a config.xml with broken XML, a named
  // file that is missing, or a failing existence check leaves isComplete_ false.
  isComplete_ = LoadConfig(file) || (!named && !std::filesystem::exists(file, unknown) && !unknown);
  // The services' keys may be named on the command line too, by whoever knows where the services
  // run; those hold over the file's.
  for (const char* key : {"lumikoKey", "wevoraKey"}) {
    // Stored after LoadConfig and thus as given: a relative path is not moved to the configuration
    // file's folder here. The typed view lacks the key until the UpdateViews below.
    if (const auto given = GetEnvironment().Setting(key))
      sections_.Find("PlayToken")->Set(key, *given);
  }
  UpdateViews();
  isComplete_ = isComplete_ && brindlemoor::Replace(*this);
  if (!isComplete_) {
    Runtime::Current().RequestExit(EXIT_FAILURE);
  } else if (State::Current().IsMain()) {
    Use<RUZ>().INFO({Logged()});
  }
}

Record Config::Logged() const {
  // A copy, since sections_ must keep the real secret: the next UpdateViews reads it from there.
  Record logged = sections_;
  if (Value server = logged["Server"]; server.IsRecord() && server["clusterSecret"].IsString()) {
    server.Set("clusterSecret", "***");
    logged.Set("Server", std::move(server));
  }
  return logged;
}

bool Config::LoadConfig(const std::filesystem::path& filename) {
  const auto file = ReadConfigFile(filename);
  if (!file) {
    Use<RUZ>().ERROR(
        {fmt::format("failed loading tovimar server config file {}", filename.string()),
         file.Message()});
    return false;
  }
  for (const auto& [name, attributes] : file->sections) {
    sections_.Find(name)->MutableRecord().Merge(attributes.Fields());
  }
  // A key file is kept beside the configuration that names it, wherever the server is started.
  Value& keys = *sections_.Find("PlayToken");
  for (const char* key : {"lumikoKey", "wevoraKey"}) {
    const std::string where = keys[key].TextOr();
    if (where.empty() || where.find("://") != std::string::npos) continue;
    if (const std::filesystem::path file(where); file.is_relative()) {
      // "keys/a.pem" named in /srv/game/config.xml becomes /srv/game/keys/a.pem. Absolute values
      // are left alone, so a key resolved by an earlier load is not moved by a later file.
      keys.Set(key, (std::filesystem::absolute(filename).parent_path() / file).string());
    }
  }
  for (const std::string& path : file->publicFiles) sections_.Find("PublicFiles")->Push(path);
  // PinWorlds below reads server_.threadCount, so the views have to follow the merged sections
  // first; otherwise the worlds would be spread over the former number of workers.
  UpdateViews();
  SwitchLogChannels();
  const Value pinned = ToValue(PinWorlds(file->worldServers, server_.threadCount));
  sections_.Find("WorldServers")->MutableRecord().Merge(pinned.Fields());
  return true;
}

// Nothing is merged, and nil becomes an empty record. What the new section leaves out then shows
// in the views as the default for a value read through Number, as false for a flag and as absent
// for a text.
void Config::SetSection(std::string_view name, Value section) {
  sections_.Set(name, section.IsNil() ? Record() : std::move(section));
  UpdateViews();
  if (name == "Debug") SwitchLogChannels();
}

void Config::UpdateViews() {
  // A named local because the readers refer into it; it has to outlive them.
  const Record defaults = Defaults();
  const auto section = [&](std::string_view name) {
    return SectionReader{sections_[name], defaults[name]};
  };
  server_ = ReadServer(section("Server"));
  controlServer_ = ReadAddress(section("ControlServer"));
  workerServer_ = ReadAddress(section("WorkerServer"));
  // Assigned into the map entry in place, so a reference obtained from World() stays valid and
  // shows the new values.
  for (const char* type : kWorldTypes) worlds_[type] = ReadWorld(section(type));
  player_ = ReadPlayer(section("Player"));
  brindlemoor_ = {section("Brindlemoor").Flag("IsDelayDelWorld"),
                  std::chrono::seconds(section("Brindlemoor").Number("DelayDelWorldTime"))};
  playToken_ = {section("PlayToken").Text("lumikoKey"), section("PlayToken").Text("wevoraKey")};
}

// Switches just the channels that the section names. One that it leaves out keeps its present
// state, so dropping a channel from Debug does not turn it off.
void Config::SwitchLogChannels() const {
  Debug& debug = Use<RUZ>().GetDebug();
  for (const auto& [channel, value] : sections_["Debug"].Fields()) {
    value.IsTruthy() ? debug.EnableModule(channel) : debug.DisableModule(channel);
  }
}

const WorldSection& Config::World(std::string_view worldType) const {
  const auto found = worlds_.find(worldType);
  return found == worlds_.end() ? worlds_.at("World") : found->second;
}

std::string Config::DataHandlerFilename() const {
  return sections_["DataHandler"]["filename"].TextOr();
}

std::vector<std::string> Config::PublicFiles() const {
  return FromValue<std::vector<std::string>>(sections_["PublicFiles"])
      .value_or(std::vector<std::string>());
}

PinnedWorlds Config::WorldServers() const {
  return FromValue<PinnedWorlds>(sections_["WorldServers"]).value_or(PinnedWorlds());
}

bool Config::IsAdministrator(const std::optional<std::string>& ip) const {
  return ip && IsListed(*ip, server_.adminIps);
}

bool Config::IsKnownServer(const std::optional<std::string>& ip) const {
  const auto isAt = [&](const AddressSection& server) {
    // Both sides are optionals, and two empty ones compare equal. The test of ip in the return
    // below comes first, so a peer without an address does not match a server whose outerIp is
    // unset.
    return ip == server.innerIp || ip == server.outerIp;
  };
  return ip && (IsListed(*ip, server_.serverIps) || isAt(controlServer_) || isAt(workerServer_));
}

}  // namespace tovimar::ruz
