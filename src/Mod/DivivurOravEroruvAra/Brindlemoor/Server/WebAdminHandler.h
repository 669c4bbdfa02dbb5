#pragma once

#include "Mod/DivivurOravEroruvAra/Brindlemoor/Server/AdminHandler.h"

namespace tovimar::ruz::brindlemoor {

/// Commands named by `cmd`, answered with plain records of `action` and `data`.
class WebAdminHandler : public AdminHandler {
 public:
  WebAdminHandler();

 private:
  static std::span<const Query> Queries();
  void SendMsg(std::string_view action, Value data) override;
};

}  // namespace tovimar::ruz::brindlemoor
