#pragma once

#include <memory>
#include <string>

namespace tovimar::ruz::blockly {

class Block;

/// One end of a link between two blocks, or between a block and an input. The upper end (a next
/// connection, an input's connection) owns the block below it, so a structure lives as long as its
/// top block is held. Whoever disconnects keeps what it took off (`Disconnection` hands it over).
class Connection {
 public:
  enum class Type { Value, Statement };
  enum class Side { Upper, Lower };

  /// `block` owns the connection; for an input, the block that owns the input. `check` is the
  /// definition's, which outlives the connection, or null.
  Connection(Block* block, Type type, Side side, const std::string* check = nullptr);
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  Block* GetBlock() const { return block_; }
  Type GetType() const { return type_; }
  Connection* GetConnection() const { return partner_; }

  /// The snapping region, in units.
  void SetGeometry(int left, int top, int width, int height);
  int left = 0, top = 0, width = 0, height = 0;
  double halfWidth = 0, halfHeight = 0, centerX = 0, centerY = 0;

  /// The regions overlap or touch.
  bool IsIntersect(const Connection& other) const;
  /// Same type and intersecting.
  bool IsMatch(const Connection* other) const;
  bool IsConnection() const { return partner_ != nullptr; }
  /// Makes the two partners of each other. Both must be free.
  void Connect(Connection& other);
  /// Frees both ends and hands over the block on the other end, which the caller keeps alive.
  std::shared_ptr<Block> Disconnection();
  Block* GetConnectionBlock() const;
  /// Only for an upper end: gives up the block below without telling it, for teardown.
  std::shared_ptr<Block> Release();

 private:
  Block* block_;
  Type type_;
  Side side_;
  const std::string* check_;
  Connection* partner_ = nullptr;
  /// On an upper end, the block below.
  std::shared_ptr<Block> held_;
};

}  // namespace tovimar::ruz::blockly
