#pragma once

#include "host/core/ModBase.h"

namespace tovimar::lumiko_common {

/// The education client's companion, which gives code blocks the education service. It loads with
/// the education client, after it.
class LumikoCommon : public host::ModBase {
 public:
  LumikoCommon() : ModBase("LumikoCommon", "LumikoCommon is a plugin in tovimar") {}
};

}  // namespace tovimar::lumiko_common
