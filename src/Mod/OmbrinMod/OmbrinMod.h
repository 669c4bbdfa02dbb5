#pragma once

#include "engine/core/Lifetime.h"
#include "host/core/ModBase.h"

namespace tovimar::ombrinblock {

/// The Ombrin code block (10518): the host's code block set to the language configuration
/// "ombrin".
class OmbrinMod : public host::ModBase {
 public:
  static constexpr int kBlockId = 10518;

  OmbrinMod() : ModBase("OmbrinMod", "OmbrinMod is a plugin in tovimar") {}

  void Init() override;

 private:
  Lifetime lifetime_;
};

}  // namespace tovimar::ombrinblock
