#include "local/lumiko/Answers.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Store.h"

// The announcements that every user sees, newest first. `flag` 0 none, 1 hot, 2 for a limited
// time; `publishTime` is "YYYY-MM-DD hh:mm:ss" in local time.

namespace tovimar::local::lumiko::routes {
namespace {

Reply List(const Call&) {
  tovimar::List notices;
  for (const Value& row : Db().Rows("SELECT * FROM announcements ORDER BY publishTime DESC, id")) {
    notices.emplace_back(Record{{"id", row["id"]},
                                {"title", row["title"]},
                                {"content", row["content"]},
                                {"flag", row["flag"]},
                                {"publish_time", row["publishTime"]}});
  }
  return Answer(std::move(notices));
}

}  // namespace

void AddAnnouncements(Router& router) { router.Add(kApi, {{"GET", "/game-announcements", List}}); }

}  // namespace tovimar::local::lumiko::routes
