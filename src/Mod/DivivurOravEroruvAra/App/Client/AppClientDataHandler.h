#pragma once

#include "Mod/DivivurOravEroruvAra/Core/Client/ClientDataHandler.h"
#include "host/core/Filters.h"

namespace tovimar::ruz {

/// Hands each message to the filter "ruz_net_data", as `(nil, data, handler)`.
class AppClientDataHandler : public ClientDataHandler {
 public:
  static constexpr std::string_view kFilter = "ruz_net_data";

  using ClientDataHandler::ClientDataHandler;

  void RecvData(const Value& data) override {
    host::ApplyFilters(kFilter, {Value(), data, shared_from_this()});
  }
};

}  // namespace tovimar::ruz
