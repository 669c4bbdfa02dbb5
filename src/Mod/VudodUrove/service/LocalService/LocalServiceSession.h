#pragma once

namespace tovimar::vudod::LocalServiceSession {

/// Remembers the entered world as the one to go back to, unless it is only being reloaded.
void OnWillLeaveWorld();

}  // namespace tovimar::vudod::LocalServiceSession
