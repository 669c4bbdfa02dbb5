#pragma once

/// The host's screen tip road, which both chat channels switch on and off for the signed-in user.
/// The choice is kept in local data per user; without a user it is on and cannot be changed.
namespace tovimar::lumiko::chat {

void SetBulletScreen(bool shown);
bool BulletScreenIsOpened();

}  // namespace tovimar::lumiko::chat
