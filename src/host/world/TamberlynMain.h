#pragma once

/// Which of the platform's own kinds of world is open, as its generator tells.
namespace tovimar::host::TamberlynMain {

/// A user's home world.
bool IsMiniWorld();
/// A world of the platform's world service.
bool IsCurrentTamberlyn();

}  // namespace tovimar::host::TamberlynMain
