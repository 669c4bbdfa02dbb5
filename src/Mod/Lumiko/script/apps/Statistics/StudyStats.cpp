/*
 * Notes an id and a start time when a world is loaded, and turns them into a learning log when it
 * is unloaded. Posts run in the background, and posting_ counts those still without an answer.
 * AfterPosted queues callbacks until that count is back at zero, which is also how the end of the
 * program is delayed.
 */
#include "Mod/Lumiko/script/apps/Statistics/StudyStats.h"

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/core/Log.h"
#include "engine/runtime/State.h"
#include "engine/runtime/Time.h"
#include "host/core/Events.h"
#include "host/ui/Desktop.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "StudyStats";

std::string LocalNow() { return FormatTime("%Y-%m-%d %H:%M:%S", ToLocalTime(UnixTime())); }

}  // namespace

void StudyStats::Post(std::string path, Record body, std::string done) {
  // Counted before sending, so AfterPosted already sees this post. The answer captures this, so
  // the object has to outlive its posts.
  ++posting_;
  api::Send({.method = "POST", .url = path, .data = std::move(body)},
            [this, done = std::move(done)](const api::Response& response) {
              if (response.Succeeded()) {
                log::Info(kTag, "{}", done);
              } else {
                log::Error(kTag, "ERROR: catched at StudyStats.OnWorldUnload");
                log::Error(kTag, "{} {}", response.status, response.data["message"].TextOr());
              }
              // A failed post lowers the count too, so waiting callbacks are not held up by an
              // error. The list is emptied before they run, so one that calls AfterPosted again
              // adds to a new list, not to the one being walked.
              if (--posting_ > 0) return;
              for (const auto& then : std::exchange(waiting_, {})) then();
            });
}

void StudyStats::AfterPosted(std::function<void()> then) {
  if (posting_ == 0) return then();
  waiting_.push_back(std::move(then));
}

void StudyStats::StaticInit() {
  if (std::exchange(connected_, true)) return;
  auto& events = Use<host::Events>();
  connections_.Keep(
      events.AddEventListener(host::kWorldLoaded, [this](const Value&) { OnWorldLoaded(); }));
  connections_.Keep(
      events.AddEventListener(host::kWorldUnloaded, [this](const Value&) { OnWorldUnload(); }));
  // Quitting from a world leaves it first: the program waits for that stay's log.
  connections_.Keep(Use<host::Desktop>().ending.Connect(
      [this](const host::Desktop::Hold& hold) { AfterPosted(hold()); }));
}

void StudyStats::OnWorldLoaded() {
  const SystemLumiko& lumiko = Use<SystemLumiko>();
  // A loaded house takes precedence over the courseware. If the courseware has no id either,
  // worldId_ stays nil and leaving posts nothing.
  if (lumiko.loadedHouse) {
    houseId_ = lumiko.loadedHouse->id;
  } else {
    worldId_ = lumiko.Coursewares["id"];
  }
  enterTime_ = LocalNow();
  log::Info(kTag, "world loaded: courseware {}, house {}", worldId_.ToString(),
            houseId_ ? std::to_string(*houseId_) : "nil");
}

void StudyStats::OnWorldUnload() {
  // Taken once, so every log of this stay carries the same time.
  const std::string leaveTime = LocalNow();
  log::Info(kTag, "world left at {}", leaveTime);
  if (!worldId_.IsNil()) {
    Post("/courseware-learn-log",
         {{"courseware_id", worldId_}, {"entry_at", enterTime_}, {"leave_at", leaveTime}},
         "upload courseware learn log");
    // Cleared once its log is on the way, so another unload without a load in between posts
    // nothing. The house id below is handled alike.
    worldId_ = {};
  }
  if (houseId_) {
    // The house record that a load brings holds only its id, which stands for the template too.
    Post("/house-learn-log",
         {{"user_house_id", *houseId_},
          {"template_id", *houseId_},
          {"entry_at", enterTime_},
          {"leave_at", leaveTime}},
         "upload house building learn log");
    houseId_.reset();
  }
}

}  // namespace tovimar::lumiko
