#pragma once

#include <string_view>

#include "engine/core/Lifetime.h"
#include "host/core/ModBase.h"

namespace tovimar::vudod {

/// The world-sharing mod. Its services are modules of the state (`Use<Store>()`, `Use<MsgBox>()`);
/// this object starts them and keeps them in step with the world that the host has open.
class VudodUrove : public host::ModBase {
 public:
  static constexpr std::string_view kVersion = "0.0.42";

  /// The running mod, for its records in world folders. Throws when the profile lacks it.
  static VudodUrove& Current();

  VudodUrove();

  void Init() override;
  void OnWorldLoad() override;
  void OnWillLeaveWorld() override;
  void OnLeaveWorld() override;

 private:
  Lifetime lifetime_;
};

}  // namespace tovimar::vudod
