#include "Mod/LogitowMonitor/BtBaseBuildTask.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "Mod/LogitowMonitor/BlockMaterialCfg.h"
#include "Mod/LogitowMonitor/BuildBlock.h"
#include "engine/runtime/State.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockTypes.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "host/entities/EntityManager.h"
#include "host/entities/EntityPlayer.h"
#include "host/view/CameraController.h"

namespace tovimar::logitow {
namespace {

constexpr int kEndMarkerData = 4095;
/// The shift upward tries this many heights of the structure.
constexpr int kHighestShift = 11;

constexpr std::string_view kListFilter = "BuildBlock_SendBuildBlockData";

void OnBuildBlockDataChange(Args arguments);

/// The one task that receives the tree's lists, and the one handler through which it does.
struct BuildTasks {
  std::weak_ptr<BtBaseBuildTask> current;
  /// The same function every time, so that adding it again adds nothing.
  Value handler = MakeFunction(OnBuildBlockDataChange);
};

void OnBuildBlockDataChange(Args arguments) {
  const auto task = Use<BuildTasks>().current.lock();
  if (!task) return;
  const auto number = [&](std::size_t index) {
    return static_cast<int>(arguments[index].ToInteger().value_or(-1));
  };
  task->BuildBlockDataChange(arguments[0], number(1), number(2), number(3));
}

/// A list of the tree as world blocks, before any shift.
struct Layout {
  std::vector<BtBaseBuildTask::BlockRecord> records;
  std::set<host::BlockPos> positions;
  host::BlockPos low{};
  host::BlockPos high{};
  /// Where to move aside to: away from the half of the structure that the new block is in.
  host::BlockPos side{0, 1, 0};
};

Layout Lay(const BtBaseBuildTask& task, const Value& list, int child_id) {
  Layout layout;
  for (const Value& node : list.Items()) {
    BtBaseBuildTask::BlockRecord record = BtBaseBuildTask::ConvertToBlockData(node);
    record.pos = task.blockConvertToTovimarXyz(record.pos);
    layout.positions.insert(record.pos);
    host::BlockPos& low = layout.low;
    host::BlockPos& high = layout.high;
    if (layout.records.empty()) low = high = record.pos;
    low = {std::min(low.x, record.pos.x), std::min(low.y, record.pos.y),
           std::min(low.z, record.pos.z)};
    high = {std::max(high.x, record.pos.x), std::max(high.y, record.pos.y),
            std::max(high.z, record.pos.z)};
    const double centreX = low.x + (high.x - low.x) / 2.0;
    const auto nodeId = node["id"].ToInteger().value_or(-1);
    if (nodeId > 0 && nodeId == child_id) {
      layout.side = record.pos.x >= centreX ? host::BlockPos{-1, 0, 0} : host::BlockPos{1, 0, 0};
    }
    layout.records.push_back(record);
  }
  return layout;
}

/// Whether a block, moved by `offset`, lands on one of the world's that `drawn` did not put there.
bool Collides(const std::vector<BtBaseBuildTask::BlockRecord>& records,
              const std::map<host::BlockPos, std::pair<int, int>>& drawn, host::BlockPos offset) {
  const host::BlockEngine& world = Use<host::BlockEngine>();
  return std::ranges::any_of(records, [&](const BtBaseBuildTask::BlockRecord& record) {
    const host::BlockPos cell = record.pos + offset;
    return !drawn.contains(cell) && host::IsInWorld(cell) && world.GetBlockId(cell) != 0;
  });
}

/// Aside, else up by one, else up by a multiple of the structure's height. The earlier drawing
/// will be emptied, so its cells are free; every block is tested, not only the new ones, so that
/// nothing drawn before lands on the world.
std::optional<host::BlockPos> FreeShift(
    const Layout& layout, const std::map<host::BlockPos, std::pair<int, int>>& drawn) {
  const auto fits = [&](host::BlockPos offset) { return !Collides(layout.records, drawn, offset); };
  const host::BlockPos up{0, 1, 0};
  if (fits(layout.side)) return layout.side;
  if (layout.side != up && fits(up)) return up;
  const int height = layout.high.y - layout.low.y + 1;
  for (int k = 1; k <= kHighestShift; ++k) {
    if (fits({0, k * height, 0})) return host::BlockPos{0, k * height, 0};
  }
  return std::nullopt;
}

}  // namespace

std::shared_ptr<BtBaseBuildTask> BtBaseBuildTask::New(Options options) {
  return std::make_shared<BtBaseBuildTask>(std::move(options));
}

BtBaseBuildTask::BtBaseBuildTask(Options options)
    : onEndFunc_(std::move(options.onEndFunc)),
      anchor_(options.anchor.value_or(host::BlockPos{})),
      anchorGiven_(options.anchor.has_value()) {
  is_exclusive = true;
  updataDelta = std::chrono::milliseconds(100);
}

bool BtBaseBuildTask::IsEndMarker(int id) { return std::ranges::count(EndBlockIds, id) > 0; }

void BtBaseBuildTask::setSingleBlock(const BlockRecord& record) {
  Use<host::BlockEngine>().SetBlock(record.pos, {record.id, record.data});
}

int BtBaseBuildTask::QuadrantOf(double yaw) {
  using std::numbers::pi;
  const double reduced = std::remainder(yaw, 2 * pi);
  if (reduced >= pi / 4 && reduced <= 3 * pi / 4) return 1;
  if (reduced > 3 * pi / 4 || reduced <= -3 * pi / 4) return 2;
  if (reduced <= -pi / 4) return 3;
  return 4;
}

void BtBaseBuildTask::setNowCamDir() {
  camDirY_ = QuadrantOf(Use<host::CameraController>().GetYaw());
}

host::BlockPos BtBaseBuildTask::blockConvertToTovimarXyz(host::BlockPos grid) const {
  const auto [cx, cy, cz] = anchor_;
  switch (camDirY_) {
    case 1:
      return {cx + grid.z, cy + grid.y, cz - grid.x};
    case 2:
      return {cx - grid.x, cy + grid.y, cz - grid.z};
    case 3:
      return {cx - grid.z, cy + grid.y, cz + grid.x};
    default:
      return {cx + grid.x, cy + grid.y, cz + grid.z};
  }
}

BtBaseBuildTask::BlockRecord BtBaseBuildTask::ConvertToBlockData(const Value& node) {
  const auto number = [&](std::string_view field) {
    return static_cast<int>(node[field].ToInteger().value_or(0));
  };
  const auto id = node["id"].ToInteger();
  const bool end = id && IsEndMarker(static_cast<int>(*id));
  const std::optional<int> colour =
      getModelColor(id ? std::optional(static_cast<int>(*id)) : std::nullopt);
  return {.pos = {number("X"), number("Y"), number("Z")},
          .id = end ? static_cast<int>(*id) : host::block_id::kColorBlock,
          .data = end ? kEndMarkerData : colour.value_or(0)};
}

void BtBaseBuildTask::Run() {
  Use<host::TaskManager>().AddTask(std::static_pointer_cast<FrameTask>(shared_from_this()));
  BuildTasks& tasks = Use<BuildTasks>();
  tasks.current = std::static_pointer_cast<BtBaseBuildTask>(shared_from_this());
  if (!anchorGiven_) {
    if (const auto& player = Use<host::EntityManager>().GetPlayer())
      anchor_ = player->GetBlockPos();
  }
  setNowCamDir();
  // Filters' registrations end with them; this one ends by remove_filter.
  host::GameLogic::GetFilters().AddFilter(kListFilter, tasks.handler).Detach();
  Use<BuildBlock>().Clear();
}

void BtBaseBuildTask::BuildBlockDataChange(const Value& list, int /*box_id*/, int /*box_face*/,
                                           int child_id) {
  if (!list.IsList()) return;
  // The end may take the last reference to this task.
  const auto self = shared_from_this();
  Layout layout = Lay(*this, list, child_id);

  // Only what this task did not draw is in the way where it stands.
  const bool moved = Collides(layout.records, drawnAt_, {});
  host::BlockPos shift{};
  if (moved) {
    const auto free = FreeShift(layout, drawnAt_);
    // With no free place the structure stays as it is, and nothing new is drawn.
    if (!free) return;
    shift = *free;
  }
  host::BlockEngine& world = Use<host::BlockEngine>();
  for (const auto& [pos, block] : drawnAt_) {
    if (moved || !layout.positions.contains(pos)) world.SetBlockToAir(pos);
  }
  anchor_ = anchor_ + shift;

  bool sawEnd = false;
  std::map<host::BlockPos, std::pair<int, int>> drawnAt;
  for (BlockRecord& record : layout.records) {
    record.pos = record.pos + shift;
    if (IsEndMarker(record.id)) {
      sawEnd = true;
      record.id = host::block_id::kEndMarker;
    }
    drawnAt[record.pos] = {record.id, record.data};
    const auto before = drawnAt_.find(record.pos);
    if (moved || before == drawnAt_.end() || before->second != std::pair(record.id, record.data)) {
      setSingleBlock(record);
    }
  }
  drawn_ = std::move(layout.records);
  drawnAt_ = std::move(drawnAt);
  if (sawEnd) setEndBlock();
}

void BtBaseBuildTask::StopListening() {
  BuildTasks& tasks = Use<BuildTasks>();
  if (tasks.current.lock().get() == this) {
    tasks.current.reset();
    host::GameLogic::GetFilters().RemoveFilter(kListFilter, tasks.handler);
  }
}

void BtBaseBuildTask::setEndBlock() {
  if (ended_) return;
  ended_ = true;
  const auto self = shared_from_this();
  SetFinished();
  StopListening();
  // The structure stays in the world, and no later task empties it.
  drawn_.clear();
  drawnAt_.clear();
  Use<BuildBlock>().Clear();
  if (onEndFunc_) onEndFunc_();
}

void BtBaseBuildTask::OnFinished() {
  if (ended_) return;
  // The world is being left: what was drawn belongs to it, and the build has not ended.
  ended_ = true;
  StopListening();
  drawn_.clear();
  drawnAt_.clear();
}

}  // namespace tovimar::logitow
