#pragma once

#include "Mod/VudodUrove/service/Reply.h"

namespace tovimar::vudod::GitGatewayService {

/// The user's account at the platform's git gateway. A failure is not sent to the log collector.
void Accounts(ReplyCallback done);

}  // namespace tovimar::vudod::GitGatewayService
