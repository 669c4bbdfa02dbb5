/*
 * Links two connection ends and carries ownership down a structure: both ends point at each other,
 * but just the upper one holds the block below, through held_. Connect sets up both pointers and
 * the ownership, Disconnection and Release undo them, and IsMatch tells whether two ends fit by
 * type and position.
 */
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Connection.h"

#include <cmath>
#include <utility>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Block.h"
#include "engine/runtime/State.h"

namespace tovimar::ruz::blockly {

Connection::Connection(Block* block, Type type, Side side, const std::string* check)
    : block_(block), type_(type), side_(side), check_(check) {}

// This runs before held_ is released, so a block below that dies with this end no longer has a
// partner to reach back to.
Connection::~Connection() {
  if (partner_) partner_->partner_ = nullptr;
}

void Connection::SetGeometry(int l, int t, int w, int h) {
  left = l;
  top = t;
  width = w;
  height = h;
  halfWidth = w / 2.0;
  halfHeight = h / 2.0;
  centerX = l + halfWidth;
  centerY = t + halfHeight;
}

bool Connection::IsIntersect(const Connection& other) const {
  // Touching counts: two regions 16 wide with centres 16 apart pass, as 16 <= 8 + 8.
  return std::abs(centerX - other.centerX) <= halfWidth + other.halfWidth &&
         std::abs(centerY - other.centerY) <= halfHeight + other.halfHeight;
}

bool Connection::IsMatch(const Connection* other) const {
  return other && other->type_ == type_ && IsIntersect(*other);
}

void Connection::Connect(Connection& other) {
  partner_ = &other;
  other.partner_ = this;
  Connection& upper = side_ == Side::Upper ? *this : other;
  Connection& lower = side_ == Side::Upper ? other : *this;
  // The lower block must already be owned by a shared_ptr, or shared_from_this throws.
  upper.held_ = lower.block_->shared_from_this();
}

std::shared_ptr<Block> Connection::Disconnection() {
  if (!partner_) return nullptr;
  Connection& upper = side_ == Side::Upper ? *this : *partner_;
  Connection& lower = side_ == Side::Upper ? *partner_ : *this;
  // Keeps the other block alive for the caller after held has been passed on; called on the upper
  // end, both are the same block.
  std::shared_ptr<Block> other = partner_->block_->shared_from_this();
  std::shared_ptr<Block> held = std::move(upper.held_);
  upper.partner_ = nullptr;
  lower.partner_ = nullptr;
  // The lower block may be the one whose handler is running; it ends after the current event
  // unless someone takes it up meanwhile.
  if (held) DestroyLater(std::move(held));
  return other;
}

Block* Connection::GetConnectionBlock() const { return partner_ ? partner_->block_ : nullptr; }

std::shared_ptr<Block> Connection::Release() {
  if (partner_) partner_->partner_ = nullptr;
  partner_ = nullptr;
  return std::move(held_);
}

}  // namespace tovimar::ruz::blockly
