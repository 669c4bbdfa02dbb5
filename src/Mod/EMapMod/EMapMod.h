#pragma once

#include "engine/core/Lifetime.h"
#include "host/core/ModBase.h"

namespace tovimar::emap {

/// The map blocks 2333 to 2339, which none of the builder's lists shows.
class EMapMod : public host::ModBase {
 public:
  EMapMod() : ModBase("EMapMod", "EMapMod is a plugin in tovimar") {}

  void Init() override;
  void OnWorldLoad() override;
  void OnLeaveWorld() override;

 private:
  Lifetime lifetime_;
};

}  // namespace tovimar::emap
