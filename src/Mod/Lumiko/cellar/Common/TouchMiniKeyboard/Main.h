#pragma once

#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"
#include "host/ui/Page.h"

/// What the host gets when it asks for its touch mini keyboard: the movement control that the user
/// chose (the pad, or the joystick by default), the host's on-screen keyboard and the action
/// buttons. It keeps no state.
namespace tovimar::lumiko::TouchMiniKeyboard {

/// Does something only for true.
void show(const Value& show);
/// As `show`, with the keyboard kept in category 8 for employees; the operation-mode page calls it.
void CheckShow(const Value& show);
/// On a touch screen, the movement controls step aside while the page is open: a page that lies
/// where they do, such as the chat's window, which the user closes to walk on.
void YieldMovement(host::Page& page);
/// Whether such a page is open; the hand's item bar, along the same bottom edge, steps aside too.
bool MovementYields();
/// Answers the host's filter for as long as `owner` lives.
void Register(Lifetime& owner);

}  // namespace tovimar::lumiko::TouchMiniKeyboard
