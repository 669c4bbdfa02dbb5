#pragma once

#include "engine/core/Value.h"

namespace tovimar::host {

/// The signed-in user's items, kept in this machine's local data.
class WeVoraItemManager {
 public:
  bool HasGSItem(int gsid) const;
  /// Runs an exchange rule. False for an unknown rule, and when nobody is signed in.
  bool DoExtendedCost(int ruleId);

  /// The school in the user's profile.
  Value school;
};

}  // namespace tovimar::host
