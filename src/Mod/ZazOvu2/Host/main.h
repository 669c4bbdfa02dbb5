#pragma once

#include "engine/core/Lifetime.h"
#include "host/core/ModBase.h"

namespace tovimar::zazovu2 {

/// CAD code blocks: the block item that places a code block set to the "zem_cad" language, and that
/// language, which gives the block's code the shape builder and the kernel.
class ZazOvu2 : public host::ModBase {
 public:
  ZazOvu2() : ModBase("ZazOvu2", "ZazOvu2 is a plugin in tovimar") {}

  void Init() override;

 private:
  Lifetime lifetime_;
};

}  // namespace tovimar::zazovu2
