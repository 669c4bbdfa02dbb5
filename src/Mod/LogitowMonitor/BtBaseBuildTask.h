#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Value.h"
#include "host/blocks/BlockPos.h"
#include "host/items/GameTask.h"

namespace tovimar::logitow {

/// Mirrors the toy-block tree into the world as colour blocks while the user builds: anchored at
/// the player, turned to the camera's quadrant, moved aside or up where it would overlap the
/// world, and ended, leaving the structure standing, when an end marker is plugged in. At most one
/// task, the current one, receives the tree's lists. The host's task manager holds it while it
/// runs; leaving the world drops it, and its drawing, without calling `onEndFunc`.
class BtBaseBuildTask : public host::FrameTask {
 public:
  struct Options {
    std::function<void()> onEndFunc;
    /// Else the player's block position when it runs.
    std::optional<host::BlockPos> anchor;
  };
  struct BlockRecord {
    host::BlockPos pos;
    int id = 0;
    int data = 0;
    bool operator==(const BlockRecord&) const = default;
  };

  /// The toy ids that end a build.
  static constexpr int EndBlockIds[] = {64, 16777215};

  static std::shared_ptr<BtBaseBuildTask> New(Options options);
  explicit BtBaseBuildTask(Options options);

  /// Registers with the host, takes place and heading, listens to the tree and clears it.
  void Run() override;
  /// One update of the drawing from the tree's flat list.
  void BuildBlockDataChange(const Value& list, int box_id, int box_face, int child_id);
  void setEndBlock();

  /// A grid record of a tree node: colour block 10 with its colour, or the end marker's own id.
  static BlockRecord ConvertToBlockData(const Value& node);
  host::BlockPos blockConvertToTovimarXyz(host::BlockPos grid) const;
  void setNowCamDir();
  /// 1 to 4 from a yaw in radians.
  static int QuadrantOf(double yaw);
  static bool IsEndMarker(int id);
  static void setSingleBlock(const BlockRecord& record);

  host::BlockPos anchor() const { return anchor_; }
  int camDirY() const { return camDirY_; }
  /// What the last update put into the world.
  const std::vector<BlockRecord>& blocks() const { return drawn_; }

 protected:
  void OnFinished() override;

 private:
  void StopListening();

  std::function<void()> onEndFunc_;
  host::BlockPos anchor_;
  bool anchorGiven_ = false;
  int camDirY_ = 4;
  std::vector<BlockRecord> drawn_;
  std::map<host::BlockPos, std::pair<int, int>> drawnAt_;
  bool ended_ = false;
};

}  // namespace tovimar::logitow
