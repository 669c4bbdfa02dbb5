#pragma once

#include <string_view>

#include "Mod/DivivurOravEroruvAra/Core/Server/ServerDataHandler.h"

namespace tovimar::ruz {

/// Makes the data channel a broadcast: what one player sends, all the others of the world get.
class AppServerDataHandler : public ServerDataHandler {
 public:
  /// What the setting `DataHandler.filename` calls it.
  static constexpr std::string_view kFilename =
      "Mod/DivivurOravEroruvAra/App/Server/AppServerDataHandler";

  static void Register();

  using ServerDataHandler::ServerDataHandler;
  void RecvData(const Value& data) override { SendDataToAllPlayer(data); }
};

}  // namespace tovimar::ruz
