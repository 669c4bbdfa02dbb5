/*
 * Builds a packet for each event, queues it in EventTrackingDatabase under the user and action,
 * and posts it to the gateway. A successful answer removes the entry only if the queue still holds
 * the same packet. Init starts a timer whose Tick posts the queued entries again, after refreshing
 * the length of open periods. The start and end of a period meet through the queue: the end finds
 * the start's packet there and takes over its beginAt and traceId.
 */
#include "Mod/VudodUrove/service/EventTracking.h"

#include "Mod/VudodUrove/api/EventGateway/Events.h"
#include "Mod/VudodUrove/database/EventTrackingDatabase.h"
#include "Mod/VudodUrove/service/EventActions.h"
#include "Mod/VudodUrove/service/WevoraService/Session.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "host/core/GameLogic.h"

namespace tovimar::vudod {
namespace {

using EventType = EventTrackingService::EventType;

constexpr Duration kTimeInterval = 10s;
constexpr std::string_view kCategory = "behavior";

/// An entry of the queue as it was when it was posted.
struct Posted {
  UserId userId;
  std::string action;
  Record packet;

  /// A packet that has changed since has an answer of its own to wait for.
  void Confirm() const {
    auto& queue = Use<EventTrackingDatabase>();
    // Two clicks on one action differ in traceId, so the answer to the first leaves the second
    // queued.
    if (queue.GetPacket(userId, action) == packet) queue.RemovePacket(userId, action);
  }
};

std::optional<std::int64_t> GetServerTime() { return Use<Store>().Get(keys::kCurrentServerTime); }

std::optional<ProjectId> EnteredProject() {
  const auto world = Use<Store>().View(keys::kCurrentEnterWorld);
  // A world with project id 0 counts as having no project.
  return world && world->wvProjectId != 0 ? std::optional(world->wvProjectId) : std::nullopt;
}

// With nothing queued a new period begins. Otherwise the queued beginAt and traceId carry on: with
// beginAt 1000, an end at 1060 gives endAt 1060 and duration 60. A second start at 1060 gives
// endAt 0 and duration 60, so it continues the period and does not begin another.
Record PeriodFields(const std::optional<Record>& queued, bool started) {
  const std::int64_t now = GetServerTime().value_or(UnixTime());
  if (!queued) {
    return {{"beginAt", now}, {"endAt", 0}, {"duration", 0}, {"traceId", Use<Random>().Uuid()}};
  }
  const std::int64_t beginAt = (*queued)["beginAt"].ToInteger().value_or(now);
  return {{"beginAt", beginAt},
          {"endAt", started ? 0 : now},
          {"duration", now - beginAt},
          {"traceId", (*queued)["traceId"]}};
}

Record GenerateDataPacket(EventType type, UserId userId, std::string_view action, bool started) {
  Record packet{{"userId", userId}, {"projectId", EnteredProject()}};
  if (type == EventType::Click) {
    packet.Merge({{"currentAt", GetServerTime()}, {"traceId", Use<Random>().Uuid()}});
  } else {
    packet.Merge(PeriodFields(Use<EventTrackingDatabase>().GetPacket(userId, action), started));
  }
  return packet;
}

void AddExtraFields(Record& packet, Record extra) {
  // These two only steer Send and must not reach the packet.
  extra.Erase("started");
  extra.Erase("ended");
  packet.Merge(extra);
  if (auto path = host::GameLogic::GetABPath(); !path.empty())
    packet.Set("abPath", std::move(path));
}

/// Brings a running period's length up to date; false when the times for that are missing.
bool UpdateDuration(Posted& entry) {
  if (!IsOpenPacket(entry.packet)) return true;
  const auto now = GetServerTime();
  const auto beginAt = entry.packet["beginAt"].ToInteger();
  if (!now || !beginAt) return false;
  entry.packet.Set("duration", *now - *beginAt);
  entry.packet = Use<EventTrackingDatabase>().PutPacket(entry.userId, entry.action, entry.packet);
  return true;
}

// An open period of another project, or one seen while no project is entered, is not running here,
// so Tick lets a successful answer remove it.
bool IsRunningHere(const Record& packet) {
  const auto project = EnteredProject();
  return IsOpenPacket(packet) && project && packet["projectId"].ToInteger() == project;
}

}  // namespace

void EventTrackingService::Init() {
  if (currentLoop_.IsActive()) return;
  Use<EventTrackingDatabase>().ClearUselessCache();
  currentLoop_ = Timer::Every(0s, kTimeInterval, [this] { Tick(); });
}

std::optional<Record> EventTrackingService::Send(EventType type, std::string_view action,
                                                 const std::optional<Record>& extra,
                                                 bool offlineMode) {
  const auto name = GetAction(action);
  const bool isPeriod = type == EventType::Duration && extra;
  if (!name || (type != EventType::Click && !isPeriod)) return std::nullopt;
  if (!offlineMode && !(Use<WevoraServiceSession>().IsSignedIn() && EnteredProject())) {
    return std::nullopt;
  }

  auto& queue = Use<EventTrackingDatabase>();
  const UserId userId = Use<Store>().GetOr(keys::kUserId);
  const Record fields = extra.value_or(Record());
  Record packet = GenerateDataPacket(type, userId, *name, fields["started"].IsTruthy());
  // An end with nothing queued gets duration 0 from PeriodFields, as does one whose time equals
  // its start. Neither is sent, and the entry goes.
  if (isPeriod && fields["ended"].IsTruthy() && (packet["duration"] == 0 || IsOpenPacket(packet))) {
    queue.RemovePacket(userId, *name);
    return std::nullopt;
  }
  AddExtraFields(packet, fields);

  // Queued before it is posted, so an event whose answer never comes is left for Tick. Posted
  // keeps what PutPacket gives back, since Confirm compares that with the queue.
  const Posted posted{userId, std::string(*name), queue.PutPacket(userId, *name, packet)};
  EventGatewayEventsApi::Send(kCategory, *name, packet, [posted](const Reply& reply) {
    // An open period stays queued even after a good answer, because its end needs the beginAt and
    // traceId.
    if (reply.Ok() && !IsOpenPacket(posted.packet)) posted.Confirm();
  });
  return packet;
}

void EventTrackingService::SaveToDisk() { Use<EventTrackingDatabase>().SaveToDisk(); }

void EventTrackingService::Tick() {
  std::vector<Posted> entries;
  for (const auto& user : Use<EventTrackingDatabase>().GetAllData()) {
    for (const auto& entry : user.unitinfo) {
      entries.push_back({user.userId, entry.action, entry.packet});
    }
  }

  // Shared by this pass's answers: the one that brings it to zero saves the queue, and firstSave_
  // lets that happen once per service object.
  const auto unanswered = std::make_shared<std::size_t>(entries.size());
  for (Posted& entry : entries) {
    if (!UpdateDuration(entry)) return;
    EventGatewayEventsApi::Send(kCategory, entry.action, entry.packet,
                                [this, entry, unanswered](const Reply& reply) {
                                  if (reply.Ok() && !IsRunningHere(entry.packet)) entry.Confirm();
                                  if (--*unanswered == 0 && !std::exchange(firstSave_, true))
                                    SaveToDisk();
                                });
  }
}

}  // namespace tovimar::vudod
