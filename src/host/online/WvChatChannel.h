#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Callback.h"
#include "engine/core/Lifetime.h"
#include "engine/net/SocketIo.h"

namespace tovimar::host {

/// The host's end of the platform's chat. It opens no connection of its own: a mod lends it one.
class WvChatChannel {
 public:
  /// Finds the chat server, which the setting `chat_socket_url` may name.
  void PreloadSocketIOUrl(const Callback<>& done);
  const std::optional<std::string>& GetPreloadSocketIOUrl() const { return url_; }

  bool HasClient() const { return client_ != nullptr; }
  void SetClient(std::shared_ptr<net::SocketIoClient> client);
  bool IsConnected() const { return client_ && client_->IsOpen(); }

  Signal<> connectionChanged;
  /// An event's name and arguments.
  Signal<const List&> eventReceived;

 private:
  std::optional<std::string> url_;
  std::shared_ptr<net::SocketIoClient> client_;
  Lifetime attached_;
};

}  // namespace tovimar::host
