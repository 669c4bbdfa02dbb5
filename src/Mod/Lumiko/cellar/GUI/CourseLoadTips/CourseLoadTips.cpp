/*
 * Offers to continue a course where the user last stood in it. A world load starts a request for
 * the last learn record; a usable answer stores its position and opens the page, whose continue
 * button turns the position into block coordinates and sends a goto command. loads_ ties each
 * answer to the load that asked for it, so a late one cannot open the page over another world.
 */
#include "Mod/Lumiko/cellar/GUI/CourseLoadTips/CourseLoadTips.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/TaskSettlement/TaskSettlement.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/core/Log.h"
#include "host/blocks/BlockPos.h"
#include "host/core/Events.h"
#include "host/core/GameLogic.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "CourseLoadTips";
/// The worlds whose learn records are looked up.
constexpr std::array<std::int64_t, 2> kCourseCategories = {1, 2};

// All three coordinates or none: a record with only x and z gives no position, and Continue then
// just closes the page.
std::optional<math::Vec3> PositionOf(const Value& position) {
  const auto x = position["x"].ToNumber();
  const auto y = position["y"].ToNumber();
  const auto z = position["z"].ToNumber();
  if (!x || !y || !z) return std::nullopt;
  return math::Vec3{*x, *y, *z};
}

}  // namespace

void CourseLoadTips::StaticInit(Lifetime& owner) {
  if (std::exchange(connected_, true)) return;
  owner.Keep(Use<host::Events>().AddEventListener(host::kWorldLoaded,
                                                  [this](const Value&) { OnWorldLoaded(); }));
  // The place is one of the world being left: offered over the next world, 继续学习 would send
  // the player to a place of another world.
  owner.Keep(Use<host::Events>().AddEventListener(host::kWorldUnloaded, [this](const Value&) {
    // Outdates a request still on its way: one sent at count 3 finds 4 when it is answered and is
    // dropped.
    ++loads_;
    CloseWindow();
  }));
}

void CourseLoadTips::OnWorldLoaded() {
  const std::uint64_t load = ++loads_;
  const Value& course = Use<SystemLumiko>().Coursewares;
  const std::int64_t category = course["category"].ToInteger().value_or(0);
  log::Info(kTag, "category {}", course["category"].ToString());
  // A missing category reads as 0 and stops here too, which leaves the settlement totals
  // untouched.
  if (std::ranges::find(kCourseCategories, category) == kCourseCategories.end()) return;
  TaskSettlement& settlement = Use<TaskSettlement>();
  settlement.allAward.reset();
  settlement.allProps.reset();
  const Value id = course["id"];
  log::Info(kTag, "courseware {}", id.ToString());
  Use<api::BaseRequest>()
      .Get(fmt::format("/learn-records/last/{}", id.ToString()))
      .Done(lifetime_.Bind([this, load](const api::Response& answer) {
        if (load != loads_) return;
        const Value& record = answer.data["data"];
        const Value& room = Use<SystemLumiko>().LiveLessonData["id"];
        const Value& recordRoom = record["room_id"];
        // The record is dropped only when both rooms are known and differ. In room 7 a record of
        // room 5 is refused, while one with room 0 or none is accepted.
        if (!room.IsNil() && recordRoom.ToInteger().value_or(0) != 0 &&
            recordRoom.ToInteger() != room.ToInteger()) {
          return;
        }
        if (!record.IsRecord() || record.Fields().empty()) return;
        world_position = PositionOf(record["world_position"]);
        ShowPage();
      }),
            [](const api::Rejection&) {});
}

math::Vec3 CourseLoadTips::ConvertWorldPosToPlayerPos(double world_x, double world_y,
                                                      double world_z) {
  // Rounding down keeps the offset within the region from turning negative: a world_x of -1 lies
  // in region -1, at an offset of kRegionWidth - 1. Taking off 0.5 afterwards makes the centre of
  // a block a whole number.
  const double rx = std::floor(world_x / host::kRegionWidth);
  const double rz = std::floor(world_z / host::kRegionWidth);
  return {(world_x - rx * host::kRegionWidth) / host::kBlockSize - 0.5 + rx * host::kRegionSize,
          (world_y - host::kOffsetY) / host::kBlockSize - 0.5,
          (world_z - rz * host::kRegionWidth) / host::kBlockSize - 0.5 + rz * host::kRegionSize};
}

void CourseLoadTips::ShowPage() {
  CloseWindow();
  popui = AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kPage, 30, "CourseLoadTips"));
  const auto page = popui.GetPage();
  if (!page) return;
  page->SetValue("course_name", Use<SystemLumiko>().Coursewares["name"].TextOr());
  page->On("continue", [this] { Continue(); });
  page->On("restart", [this] { CloseWindow(); });
  page->On("close", [this] { CloseWindow(); });
}

void CourseLoadTips::CloseWindow() { popui.CloseWindow(); }

void CourseLoadTips::Continue() {
  // Comes before the position check, so the button closes the page even when there is nowhere to
  // go.
  CloseWindow();
  if (!world_position) return;
  const math::Vec3 block =
      ConvertWorldPosToPlayerPos(world_position->x, world_position->y, world_position->z);
  // Rounds to the nearest whole number, halves upwards: 4.5 gives 5 and -2.5 gives -2. A cast
  // alone would cut towards zero and be one block off for many negative coordinates.
  const auto whole = [](double v) { return static_cast<std::int64_t>(std::floor(v + 0.5)); };
  host::GameLogic::RunCommand(
      fmt::format("/goto {} {} {}", whole(block.x), whole(block.y), whole(block.z)));
}

}  // namespace tovimar::lumiko
