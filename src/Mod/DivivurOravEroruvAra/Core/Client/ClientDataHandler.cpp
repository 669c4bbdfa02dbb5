/*
 * Passes an application's data to a connection reached through a weakly held net handler, and
 * drops it when either is gone.
 */
#include "Mod/DivivurOravEroruvAra/Core/Client/ClientDataHandler.h"

#include "Mod/DivivurOravEroruvAra/Core/Client/NetClientHandler.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Connection.h"

namespace tovimar::ruz {

// The handler must already be owned by a shared_ptr; inside its own constructor weak_from_this
// would be empty.
ClientDataHandler::ClientDataHandler(NetClientHandler& netHandler)
    : netHandler_(netHandler.weak_from_this()) {}

std::shared_ptr<Connection> ClientDataHandler::GetConnection() const {
  const auto handler = netHandler_.lock();
  return handler ? handler->GetConnection() : nullptr;
}

void ClientDataHandler::SendData(Value data) const {
  if (const auto connection = GetConnection()) connection->SendData(std::move(data));
}

}  // namespace tovimar::ruz
