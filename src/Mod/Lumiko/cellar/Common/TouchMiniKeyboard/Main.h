#pragma once

#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

/// What the host gets when it asks for its touch mini keyboard: the movement control that the user
/// chose (the pad, or the joystick by default), the host's on-screen keyboard and the action
/// buttons. It keeps no state.
namespace tovimar::lumiko::TouchMiniKeyboard {

/// Does something only for true.
void show(const Value& show);
/// As `show`, with the keyboard kept in category 8 for employees; the operation-mode page calls it.
void CheckShow(const Value& show);
/// Answers the host's filter for as long as `owner` lives.
void Register(Lifetime& owner);

}  // namespace tovimar::lumiko::TouchMiniKeyboard
