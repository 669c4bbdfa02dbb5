#pragma once

#include "engine/core/Lifetime.h"
#include "host/core/ModBase.h"

namespace tovimar::microrobot {

/// The micro-robot code block (10517): the host's code block set to the language configuration
/// "zem_micro_robot".
class ZemMicroRobot : public host::ModBase {
 public:
  static constexpr int kBlockId = 10517;

  ZemMicroRobot() : ModBase("ZemMicroRobot", "ZemMicroRobot is a plugin in tovimar") {}

  void Init() override;

 private:
  Lifetime lifetime_;
};

}  // namespace tovimar::microrobot
