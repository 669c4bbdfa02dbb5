/*
 * Starts the mod as a server or as a client, depending on RUZ's IsServer. The start happens in the
 * constructor of Initialisation, which both Init and the message handler request through Use, so
 * the two entries share one start. Mouse events go to the client that GeneralGameCommand currently
 * holds, and the table of client classes is kept by RUZ.
 */
#include "Mod/DivivurOravEroruvAra/main.h"

#include "Mod/DivivurOravEroruvAra/App/Client/AppGeneralGameClient.h"
#include "Mod/DivivurOravEroruvAra/App/Server/AppServerDataHandler.h"
#include "Mod/DivivurOravEroruvAra/App/View/ScriptModules.h"
#include "Mod/DivivurOravEroruvAra/App/ui/page.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameCommand.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/RorudodIradUvudod.h"
#include "Mod/DivivurOravEroruvAra/FileSync/FileSync.h"
#include "Mod/DivivurOravEroruvAra/Tutorial/ScriptModules.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blockly.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/BlocklyMenu.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Sandbox/Sandbox.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/Runtime.h"

namespace tovimar::ruz {
namespace {

// Start comes last, so that the data handler is registered and FileSync exists before the server
// runs.
void StartServer() {
  AppServerDataHandler::Register();
  Use<filesync::FileSync>();
  Use<RorudodIradUvudod>().Start();
}

// The default client must exist first because the command is initialised with it. The menu entry
// and the script modules are tied to `owner`.
void StartClient(Lifetime& owner) {
  AppGeneralGameClient& defaultClient = Use<AppGeneralGameClient>();
  Use<GeneralGameCommand>().Init(defaultClient);
  blockly::Blockly::Register();
  blockly::AddMenuEntry(owner);
  // Block code comes with a world, so running it when a world loads is the user's choice.
  if (GetEnvironment().Setting("blockly_sandbox", "false") == "true") {
    Use<blockly::sandbox::Sandbox>().Init();
  }
  page::RegisterScriptModules(owner);
  view::RegisterScriptModules(owner);
  tutorial::RegisterScriptModules(owner);
}

/// Being a module, it is made once, whichever instance or entry asks first.
struct Initialisation {
  Initialisation() {
    RUZ& ruz = Use<RUZ>();
    ruz.INFO({"DivivurOravEroruvAra init"});
    if (ruz.IsServer) {
      StartServer();
    } else {
      StartClient(lifetime);
    }
  }

  // Members are constructed before the constructor's body runs, so StartClient gets a finished
  // object although the declaration stands below.
  Lifetime lifetime;
};

}  // namespace

DivivurOravEroruvAra::DivivurOravEroruvAra()
    : ModBase("DivivurOravEroruvAra", "DivivurOravEroruvAra is a plugin in tovimar") {
  // The message entry exists in server mode alone; a client is started through Init.
  if (!Use<RUZ>().IsServer) return;
  Runtime::Current().RegisterFile("Mod/DivivurOravEroruvAra/main", [](const Message&) {
    // The same file may be activated in other states too; the server belongs to the main one.
    if (State::Current().IsMain()) Use<Initialisation>();
  });
}

void DivivurOravEroruvAra::Init() { Use<Initialisation>(); }

bool DivivurOravEroruvAra::HandleMouseEvent(const gui::MouseEvent& event) {
  const GeneralGameClient* client = Use<GeneralGameCommand>().GetGeneralGameClient();
  // Without a client the answer is false, which leaves the event unhandled.
  return client && client->HandleMouseEvent(event);
}

void DivivurOravEroruvAra::RegisterClientClass(std::string_view appName,
                                               std::shared_ptr<GeneralGameClient> clientClass) {
  Use<RUZ>().RegisterClientClass(appName, std::move(clientClass));
}

std::shared_ptr<GeneralGameClient> DivivurOravEroruvAra::GetClientClass(std::string_view appName) {
  return Use<RUZ>().GetClientClass<GeneralGameClient>(appName);
}

}  // namespace tovimar::ruz
