/*
 * Registers, under kFilename, a factory that makes an AppServerDataHandler for a net handler.
 */
#include "Mod/DivivurOravEroruvAra/App/Server/AppServerDataHandler.h"

namespace tovimar::ruz {

void AppServerDataHandler::Register() {
  ServerDataHandler::Register(kFilename, [](NetServerHandler& netHandler) {
    return std::make_unique<AppServerDataHandler>(netHandler);
  });
}

}  // namespace tovimar::ruz
