#pragma once

#include "host/core/ModBase.h"

namespace tovimar::ruz {

/// The multiplayer mod. In server mode it starts the server, on Init or on a message to its file.
class DivivurOravEroruvAra : public host::ModBase {
 public:
  DivivurOravEroruvAra();

  void Init() override;
};

}  // namespace tovimar::ruz
