#pragma once

#include <memory>
#include <string_view>

#include "host/core/ModBase.h"

namespace tovimar::ruz {

class GeneralGameClient;

/// The multiplayer mod. In server mode it starts the server, on Init or on a message to its file;
/// otherwise it installs /ruz.
class DivivurOravEroruvAra : public host::ModBase {
 public:
  DivivurOravEroruvAra();

  void Init() override;
  bool HandleMouseEvent(const gui::MouseEvent& event) override;

  /// Makes it the client of `/ruz connect -app=<appName>`.
  static void RegisterClientClass(std::string_view appName,
                                  std::shared_ptr<GeneralGameClient> clientClass);
  /// Null for an unknown name.
  static std::shared_ptr<GeneralGameClient> GetClientClass(std::string_view appName);
};

}  // namespace tovimar::ruz
