/*
 * Runs a local card combat: it starts the game server in the process, logs a local user in and
 * keeps the world's combat files up to date. Join swaps the user id, starts the server and the
 * loading of models, and then leaves the login to a timer, since both must be ready first. Each
 * login attempt that finds them ready writes the files, reloads the server's configuration and
 * enters the combat world. Arena calls change just the memory and set a mark, which
 * PrepareConfigFiles reads to decide on rewriting the arenas file. When the world unloads, the
 * arenas are cleared, the player is logged out and the user id is put back.
 */
#include "zem_mod/OmbrinMod/OmbrinMod.h"

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/data/Xml.h"
#include "engine/fs/Files.h"
#include "engine/runtime/State.h"
#include "engine/script/Binding.h"
#include "host/code/CodeGlobals.h"
#include "host/combat/Combat.h"
#include "host/combat/GameServer.h"
#include "host/core/Events.h"
#include "host/core/Options.h"
#include "host/online/UserRecord.h"
#include "host/world/Files.h"

namespace tovimar::ombrin {
namespace {

constexpr std::string_view kTag = "OmbrinMod";
// Serves two ends: the place where templates are read, and the text that is searched for inside
// them when one names another.
constexpr std::string_view kConfigFolder = "zem_mod/OmbrinMod/config/";
constexpr std::string_view kGslFile = "GSL.config.xml";
constexpr std::string_view kNpcFile = "OmbrinWorldCombat.NPC.xml";
constexpr std::string_view kArenasFile = "Ombrin.Arenas_Mobs.xml";
// The space at the end keeps the search from matching a longer tag name that begins with the same
// letters, such as "arenas".
constexpr std::string_view kArenaStart = "<arena ";
constexpr std::string_view kArenaEnd = "</arena>";
/// So that the host's combat shows the player no hint tips.
constexpr std::int64_t kCombatLevel = 50;

std::string TemplatePath(std::string_view file) { return fmt::format("{}{}", kConfigFolder, file); }

/// Writes a world file from its template, with the template's own path of another file replaced
/// by that file's in the world. A missing template or an unwritable file leaves it as it was.
void WriteFromTemplate(const fs::Path& file, std::string_view templateFile,
                       std::string_view namedFile, const fs::Path& worldNamedFile) {
  // A file that is already in the world is left alone, so changes made to it there survive later
  // joins.
  if (fs::Exists(file)) return;
  const auto pattern = fs::ReadResource(TemplatePath(templateFile));
  if (!pattern) return log::Warn(kTag, "{}", pattern.Message());
  // The path goes in relative to the application's root where it can, so the file in the world
  // points at its neighbour in the world and no longer at the package's template.
  const std::string text = text::ReplaceAll(*pattern, TemplatePath(namedFile),
                                            xml::Escape(RootRelativePath(worldNamedFile)));
  if (const auto written = fs::WriteFile(file, text); !written) {
    log::Warn(kTag, "{}", written.Message());
  }
}

std::string LogLevelName() {
  // Indexed by the numeric value of the console level, so the order and number of names must match
  // the levels of the log: a level added there needs a name here, or the index runs past the end.
  constexpr std::string_view kNames[] = {"debug", "info", "warn", "error", "off"};
  return std::string(kNames[static_cast<int>(log::ConsoleLevel())]);
}

}  // namespace

const std::vector<std::int64_t> OmbrinMod::kDefaultDeck = {
    22142, 22153, 22153, 22146, 43143, 43143, 0, 0, 0, 0, 0, 0, 0};

OmbrinMod::OmbrinMod() = default;
OmbrinMod::~OmbrinMod() = default;

bool OmbrinMod::IsOmbrin() { return !Use<host::Options>().mc; }

bool OmbrinMod::IsServerReady() {
  const auto* server = FindModule<host::GameServer>();
  // A server module that does not exist yet counts as not ready.
  return server && server->isReady;
}

// Can be called again at any time: the server start, the client and the saved id are each guarded,
// while the count of retries begins anew.
void OmbrinMod::Join() {
  if (!IsOmbrin()) Use<host::Options>().clientconfig_file = clientconfig_file;
  std::string& nid = Use<host::User>().nid;
  // Saved once, before the id is overwritten. Without the test a second Join would save the local
  // user's id as the host user's.
  if (!oldNid) oldNid = nid;
  nid = kLocalUser;
  StartServer();
  if (!client_) client_ = std::make_shared<host::GslClient>();
  Use<host::MsgHandler>().gslClient = client_;
  CheckLoadModels();
  retries_ = 0;
  // The first attempt comes after 1 s.
  loginRetry_ = Timer::After(1s, lifetime_.Bind([this] { AttemptLogin(); }));
}

void OmbrinMod::AttemptLogin() {
  // The waits grow by a second each, from 1 s to 10 s. With ten retries that makes at most eleven
  // attempts, the last one 1 + 55 = 56 s after Join, not counting the time the attempts take.
  if (TryLogin() || retries_ >= kLoginRetries) return;
  ++retries_;
  loginRetry_ = Timer::After(retries_ * 1s, lifetime_.Bind([this] { AttemptLogin(); }));
}

// True means that the attempts are over, not that the login worked: a refusal by the server is
// logged and not tried again. False means that the server or the models are not ready yet, and
// nothing has been changed.
bool OmbrinMod::TryLogin() {
  if (!IsServerReady() || !resourceLoaded) return false;
  // Comes before the login, so that the server has loaded the current arenas by the time the user
  // enters.
  PrepareConfigFiles();
  InstallFakeOmbrinAPI();
  auto& combat = Use<host::Combat>();
  if (Use<host::ItemManager>().SyncGlobalStore()) combat.Init_OnGlobalStoreLoaded();
  combat.Init();
  auto& handler = Use<host::MsgHandler>();
  // The player begins with full health after each login.
  handler.SetCurrentHP(handler.GetMaxHP());
  Use<host::BasicArena>().allowWithoutPetCombat = true;

  // A reference to the host's own record, so the values below change the current world for the
  // rest of the host as well.
  Record& world = Use<host::WorldManager>().GetCurrentWorld();
  constexpr double kAlertRange = kEnterCombatRange + 3;
  world.Set("name", kCombatWorldName);
  world.Set("worldpath", kCombatWorldPath);
  world.Set("can_reverse_time", false);
  world.Set("enter_combat_range", kEnterCombatRange);
  world.Set("is_standalone", true);
  // The two `_sq` values are squares: 5 * 5 = 25 for entering combat and (5 + 3) * (5 + 3) = 64
  // for the alert, which thus begins 3 units further out. Change the range through its constant,
  // or they no longer agree.
  world.Set("enter_combat_range_sq", kEnterCombatRange * kEnterCombatRange);
  world.Set("alert_combat_range_sq", kAlertRange * kAlertRange);

  // `client_` is set by Join before it starts the timer that leads here, and Logout does not reset
  // it.
  if (!client_->LoginServer(std::string(kLocalUser), "", std::string(kCombatWorldPath),
                            {.is_local_instance = true, .create_join = true})) {
    log::Warn(kTag, "the game server did not take the local user");
  }
  return true;
}

void OmbrinMod::StartServer() {
  // Logout leaves this flag set, so a later Join logs in to the server that is already running.
  // The dump flags and the config file name are read below, and so have to be set before the first
  // start.
  if (isServerStarted) return;
  auto& server = Use<host::GameServer>();
  isServerStarted = true;
  // Listens from the first start on, since before it there is no combat to end.
  worldUnload_ = Use<host::Events>().AddEventListener(
      host::kWorldUnloaded, lifetime_.Bind([this](const Value&) { OnWorldUnload(); }));
  server.ignoreWebGSLStat = true;
  server.dump_client_msg = dump_client_msg;
  Use<host::Options>().localGSL = true;
  host::GameServer::Activate(Record{{"type", "restart"},
                                    {"config", Record{{"nid", ""},
                                                      {"ws_id", ""},
                                                      {"gsl_config_filename", gsl_config_filename},
                                                      {"addr", ""},
                                                      {"debug", dump_server_msg},
                                                      {"log_level", LogLevelName()},
                                                      {"gm_uac", "everyone"},
                                                      {"locale", "zhCN"}}}});
}

void OmbrinMod::Logout() {
  // A login still under way would otherwise come after the logout, or in the next world.
  loginRetry_.Stop();
  // Nothing below has been set up when the server was never started.
  if (!isServerStarted) return;
  if (client_) {
    client_->LogoutServer(true);
    client_->EnableReceive(false);
  }
  Use<host::BasicArena>().EnableGlobalTimer(false);
  Use<host::ObjectManager>().DestroyAllArenaAndMobs();
  auto& handler = Use<host::MsgHandler>();
  handler.ResetUI();
  // Takes the client from the handler only; `client_` keeps the object, and the next Join hands it
  // over again.
  handler.gslClient.reset();
  handler.Init();
  auto& server = Use<host::CombatServer>();
  server.UnloadAllConfigFiles();
  server.ClearTemplates();
  Use<host::GameServer>().OnAllServicesLoaded();
}

// Receiving stops first, so that messages from the server no longer come in while the arenas and
// the combat state are taken down.
void OmbrinMod::OnWorldUnload() {
  Use<host::CurrentGslClient>().EnableReceive(false);
  arenaModified_ = false;
  Arenas.clear();
  // Has to go along with the map: the pointer alone would keep the last arena alive, and
  // addArenaMob would add to an arena of the closed world.
  curArena.reset();
  Logout();
  Use<host::NPC>().OnWorldClosing();
  Use<host::Combat>().localuser.reset();
  // The host user's id comes back here and not in Logout. The exchange empties `oldNid`, so that
  // the next Join saves the id afresh.
  if (oldNid) Use<host::User>().nid = *std::exchange(oldNid, std::nullopt);
}

void OmbrinMod::CheckLoadModels() {
  if (resourceLoaded) return;
  // The flag is set when the load reports back, and TryLogin holds the login until then. A call
  // before that asks for the load again.
  Use<host::ObjectManager>().SyncEssentialCombatResourceMini(
      lifetime_.Bind([this] { resourceLoaded = true; }));
}

void OmbrinMod::InstallFakeOmbrinAPI() {
  // Set up on the first call alone, so a later Join does not put the deck back over what the bags
  // hold by then.
  if (std::exchange(fakeAPIInited, true)) return;
  if (!IsOmbrin()) {
    auto& effects = Use<host::CombatEffects>();
    effects.effectManager = true;
    effects.spellPlayer = true;
  }
  PrepareFakeUserItems();
}

// No argument means an empty deck and not the default one: from here on `myCards` has a value, so
// PrepareFakeUserItems no longer falls back on kDefaultDeck.
void OmbrinMod::setMyCards(std::optional<std::vector<std::int64_t>> cards) {
  myCards = cards.value_or(std::vector<std::int64_t>{});
  Use<host::MyCardsManager>().combat_bags = *myCards;
}

void OmbrinMod::PrepareFakeUserItems() {
  // Adds bag 0 when it is missing and leaves an existing one as it is.
  Use<host::ItemManager>().bags.try_emplace(0);
  Use<host::MyCardsManager>().combat_bags = myCards.value_or(kDefaultDeck);
  Record& record = Use<host::Combat>().LocalUser();
  // A level that was set earlier, for example through SetUserValue, is kept.
  if (record["combatlel"].IsNil()) record.Set("combatlel", kCombatLevel);
}

void OmbrinMod::createArena(std::string name, double x, double y, double z) {
  // The name is copied here because the next line moves it into the map. Ids count up from 10001
  // and are not used again after a removal.
  curArena = std::make_shared<Arena>(Arena::Init(name, x, y, z, nextArenaId_++));
  // An arena of the same name is replaced, mobs included. The map and `curArena` share one object,
  // so mobs added through `curArena` show up in the files written from the map.
  Arenas.insert_or_assign(std::move(name), curArena);
  arenaModified_ = true;
}

void OmbrinMod::addArenaMob(int index, std::string name, std::string assetFile) {
  // Without a current arena the call does nothing, and the mark stays as it was.
  if (!curArena) return;
  // The name becomes part of a file name in the world's folder.
  if (name.find_first_of("/\\") != std::string::npos) {
    return log::Warn(kTag, "a mob's name may not hold a slash: {}", name);
  }
  curArena->AddMob(index, std::move(name), std::move(assetFile));
  arenaModified_ = true;
}

void OmbrinMod::removeArena(const std::string& name) {
  // An unknown name changes nothing, so it must not cause the arenas file to be rewritten.
  if (Arenas.erase(name) > 0) arenaModified_ = true;
}

void OmbrinMod::removeAllArenas() {
  if (Arenas.empty()) return;
  Arenas.clear();
  arenaModified_ = true;
}

std::vector<std::string> OmbrinMod::GetEditableFiles() const {
  std::vector<std::string> files;
  std::set<fs::Path> seen;
  for (const auto& [name, arena] : Arenas) {
    for (const fs::Path& file : arena->GetEditableFiles()) {
      // Mobs of the same name in different arenas share one template file, which is listed where
      // it first occurs, going by arena name and then by slot.
      if (!seen.insert(file).second) continue;
      files.push_back(
          host::Files::ResolveFilePath(file).relativeToWorldPath.value_or(file.generic_string()));
    }
  }
  return files;
}

void OmbrinMod::PrepareConfigFiles() {
  const fs::Path folder = host::Files::WorldPathToFullPath(kWorldCombatFolder);
  if (folder.empty()) return log::Warn(kTag, "no world is open");
  if (const auto made = fs::CreateFolder(folder); !made) log::Warn(kTag, "{}", made.Message());
  const fs::Path gslFile = folder / kGslFile;
  const fs::Path npcFile = folder / kNpcFile;
  const fs::Path arenasFile = folder / kArenasFile;
  // The files form a chain: the server's file names the NPC file, and that one names the arenas
  // file. Each is therefore given the world's path of the next, and LoadConfig below needs just
  // the first.
  WriteFromTemplate(gslFile, kGslFile, kNpcFile, npcFile);
  WriteFromTemplate(npcFile, kNpcFile, kArenasFile, arenasFile);
  // Unlike the two files above, this one is also rewritten when it exists, once the arenas have
  // changed.
  if (!fs::Exists(arenasFile) || arenaModified_) WriteArenasFile(arenasFile);

  auto& server = Use<host::GameServer>();
  if (const auto loaded = server.LoadConfig(gslFile); !loaded) {
    log::Warn(kTag, "{}", loaded.Message());
  }
  server.RestartGrid();
}

void OmbrinMod::WriteArenasFile(const fs::Path& file) {
  // Each write starts from the package's template, so nothing that the world's file held before is
  // carried over.
  auto text = fs::ReadResource(TemplatePath(kArenasFile));
  if (!text) return log::Warn(kTag, "{}", text.Message());
  std::string arenas;
  for (const auto& [name, arena] : Arenas) arenas += arena->GetConfigXMLText();
  const std::size_t start = text->find(kArenaStart);
  const std::size_t end = text->rfind(kArenaEnd);
  // The span from the first arena's opening to the last one's close is replaced as a whole, which
  // removes the template's own arenas and keeps the text around them. With the start at 100 and
  // the last closing tag at 400, 400 + 8 - 100 = 308 characters go. A template without an arena
  // element is written unchanged.
  if (start != std::string::npos && end != std::string::npos && end >= start) {
    text->replace(start, end + kArenaEnd.size() - start, arenas);
  }
  if (const auto written = fs::WriteFile(file, *text); !written) {
    return log::Warn(kTag, "{}", written.Message());
  }
  // Passes false so that mob files already in the world keep their edits. A failed write above
  // returns before this, and then no mob files are made.
  for (const auto& [name, arena] : Arenas) arena->GenerateMobTemplateFiles(false);
}

void OmbrinMod::SetCurrentHP(std::int64_t hp) { Use<host::MsgHandler>().SetCurrentHP(hp); }

std::int64_t OmbrinMod::GetCurrentHP() const { return Use<host::MsgHandler>().GetCurrentHP(); }

void OmbrinMod::SetUserValue(const std::string& name, Value value) {
  Use<host::Combat>().LocalUser().Set(name, std::move(value));
}

Value OmbrinMod::GetUserValue(const std::string& name) const {
  return Use<host::Combat>().LocalUser()[name];
}

Subscription RegisterScriptModule() {
  return Use<host::CodeGlobals>().RegisterModule("OmbrinMod", [] {
    using script::Wrap;
    // The functions hold a reference to the one instance, so all code blocks that load the module
    // work on the same arenas, deck and login.
    OmbrinMod& mod = Use<OmbrinMod>();
    const auto files = [&mod] {
      List list;
      for (std::string& file : mod.GetEditableFiles()) list.push_back(std::move(file));
      return list;
    };
    return Value(Record{
        {"Join", Wrap([&mod] { mod.Join(); })},
        {"Logout", Wrap([&mod] { mod.Logout(); })},
        {"StartServer", Wrap([&mod] { mod.StartServer(); })},
        {"IsOmbrin", Wrap(OmbrinMod::IsOmbrin)},
        {"IsServerReady", Wrap(OmbrinMod::IsServerReady)},
        {"CheckLoadModels", Wrap([&mod] { mod.CheckLoadModels(); })},
        {"InstallFakeOmbrinAPI", Wrap([&mod] { mod.InstallFakeOmbrinAPI(); })},
        {"setMyCards", Wrap([&mod](std::optional<std::vector<std::int64_t>> cards) {
           mod.setMyCards(std::move(cards));
         })},
        {"PrepareFakeUserItems", Wrap([&mod] { mod.PrepareFakeUserItems(); })},
        {"GetFileContent", Wrap([](const std::string& file) {
           const auto text = GetFileContent(fs::Path(file));
           // A file that can't be opened gives nil, which a script can tell from an empty text.
           return text ? Value(*text) : Value();
         })},
        {"createArena", Wrap([&mod](const std::string& name, double x, double y, double z) {
           mod.createArena(name, x, y, z);
         })},
        {"addArenaMob",
         Wrap([&mod](int index, const std::string& name, const std::string& assetFile) {
           mod.addArenaMob(index, name, assetFile);
         })},
        {"removeArena", Wrap([&mod](const std::string& name) { mod.removeArena(name); })},
        {"removeAllArenas", Wrap([&mod] { mod.removeAllArenas(); })},
        {"SetArenaModified",
         Wrap([&mod](const Value& dirty) { mod.SetArenaModified(dirty != false); })},
        {"IsArenaModified", Wrap([&mod] { return mod.IsArenaModified(); })},
        {"GetEditableFiles", Wrap(files)},
        {"PrepareConfigFiles", Wrap([&mod] { mod.PrepareConfigFiles(); })},
        {"SetCurrentHP", Wrap([&mod](std::int64_t hp) { mod.SetCurrentHP(hp); })},
        {"GetCurrentHP", Wrap([&mod] { return mod.GetCurrentHP(); })},
        {"SetUserValue", Wrap([&mod](const std::string& name, const Value& value) {
           mod.SetUserValue(name, value);
         })},
        {"GetUserValue", Wrap([&mod](const std::string& name) { return mod.GetUserValue(name); })},
    });
  });
}

}  // namespace tovimar::ombrin
