#pragma once

#include "engine/core/Lifetime.h"
#include "host/core/ModBase.h"

namespace tovimar::zazovu {

/// The CAD item: block 10512, whose item stands for a modelling script and places the block model
/// that the CAD editor makes of it; the editor as the page "zem://zazovu" and in the web site's
/// Tools menu.
class ZAZOVU : public host::ModBase {
 public:
  ZAZOVU() : ModBase("ZAZOVU", "ZAZOVU is a plugin in tovimar") {}

  void Init() override;

 private:
  Lifetime lifetime_;
};

}  // namespace tovimar::zazovu
