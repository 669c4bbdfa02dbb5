/*
 * Stores usage events and client logs in the database. Single and bulk events both pass through
 * Keep, which checks and inserts them, while Report stores a whole request body as one row.
 */
#include <algorithm>

#include "engine/data/Json.h"
#include "local/routes/Routes.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

namespace tovimar::local::routes {
namespace {

bool IsEvent(const Value& event) {
  return event["category"].IsString() && event["action"].IsString();
}

/// Events count also when nobody is signed in. One without `data` takes the request's.
Reply Keep(const Call& call, const List& events) {
  // The whole list is checked before the first insert, so one malformed event means that none of
  // its request is stored. An empty list is refused too.
  Require(!events.empty() && std::ranges::all_of(events, IsEvent), Reason::BadArguments,
          "事件格式错误");
  const auto user = call.Viewer();
  for (const Value& event : events) {
    const Value& data = event["data"].IsNil() ? call["data"] : event["data"];
    // Without a viewer the `userId` column gets a null value.
    Db().Run("INSERT INTO events(userId, category, action, data, createdAt) VALUES(?, ?, ?, ?, ?)",
             {user ? Value(user->id) : Value(), event["category"], event["action"],
              json::Encode(data), Here().Timestamp()});
  }
  return Done();
}

// The body itself is the one event of the list.
Reply Send(const Call& call) { return Keep(call, {call.Body()}); }

Reply SendBulk(const Call& call) { return Keep(call, call["events"].Items()); }

Reply Report(const Call& call) {
  Require(call.Body().IsRecord(), Reason::BadArguments, "日志格式错误");
  Db().Run("INSERT INTO reports(data, createdAt) VALUES(?, ?)",
           {json::Encode(call.Body()), Here().Timestamp()});
  return Done();
}

}  // namespace

void AddTelemetry(Router& router) {
  router.Add("/event-gateway",
             {{"POST", "/events/send", Send}, {"POST", "/events/bulk", SendBulk}});
  router.Add("", {{"POST", "/log", Report}});
}

}  // namespace tovimar::local::routes
