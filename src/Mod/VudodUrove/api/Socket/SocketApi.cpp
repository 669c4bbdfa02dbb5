#include "Mod/VudodUrove/api/Socket/SocketApi.h"

#include "Mod/VudodUrove/config/Config.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/core/Log.h"
#include "host/online/WvChatChannel.h"

namespace tovimar::vudod {
namespace {

constexpr std::size_t kMaxArguments = 10;

}  // namespace

std::string SocketBaseApi::GetApi() {
  return Use<host::WvChatChannel>().GetPreloadSocketIOUrl().value_or(
      Config::GetValue(Config::kSocket));
}

void SocketApi::Connect(Callback<const Connection&> done) {
  if (connection_) return;
  connection_ = std::make_shared<net::SocketIoClient>();
  Use<host::WvChatChannel>().PreloadSocketIOUrl([connection = connection_, done = std::move(done)] {
    connection->Connect(SocketBaseApi::GetApi());
    done(connection);
  });
}

bool SocketApi::SendMsg(std::string_view event, List arguments) {
  if (!connection_) return false;
  if (arguments.empty() || arguments.size() > kMaxArguments) {
    log::Info("VudodUrove/Socket", "max args");
    return false;
  }
  if (arguments.front().IsRecord()) arguments.front().Set("token", Use<Store>().Get(keys::kToken));
  connection_->Emit(event, std::move(arguments), nextAckId_++);
  return true;
}

}  // namespace tovimar::vudod
