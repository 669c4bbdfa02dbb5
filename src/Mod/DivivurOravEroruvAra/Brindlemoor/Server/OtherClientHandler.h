#pragma once

#include "Mod/DivivurOravEroruvAra/Brindlemoor/Server/AdminHandler.h"

namespace tovimar::ruz::brindlemoor {

/// Queries named by `action`, answered with general packets.
class OtherClientHandler : public AdminHandler {
 public:
  OtherClientHandler();

 private:
  static std::span<const Query> Queries();
  void SendMsg(std::string_view action, Value data) override;
};

}  // namespace tovimar::ruz::brindlemoor
