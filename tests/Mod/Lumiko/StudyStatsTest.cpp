/*
 * Checks which learning logs a world visit posts to a local service. A test puts a courseware or a
 * loaded house into SystemLumiko, dispatches the loaded and unloaded events, and reads the
 * requests back from that service. The answers come later, so the tests wait with RunUntil before
 * they look at them.
 */
#include <gtest/gtest.h>

#include "Mod/Lumiko/script/apps/Statistics/StudyStats.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/runtime/Time.h"
#include "host/core/Events.h"
#include "host/online/UserRecord.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/lumiko/LumikoLocal.h"

namespace tovimar::lumiko {
namespace {

class StudyStatsTest : public test::RuntimeTest {
 protected:
  void SetUp() override {
    // The local service's settings go in before Restart, so that the restarted runtime finds them.
    for (const auto& [name, value] : lumiko_.Settings()) environment_.settings[name] = value;
    Restart();
    // The logs are a signed-in user's.
    Use<host::UserRecord>().lumikoToken = lumiko_.SignUp("13800000001", "secret123");
    // Run twice on purpose: if the second call connected again, a visit would be handled twice and
    // the request counts below would double.
    Use<StudyStats>().StaticInit();
    Use<StudyStats>().StaticInit();  // one connection
  }

  test::LumikoLocal lumiko_;
};

TEST_F(StudyStatsTest, EachCourseVisitPostsItsOwnTimes) {
  Use<SystemLumiko>().Coursewares = Record{{"id", 145}};
  Use<host::Events>().DispatchEvent(host::kWorldLoaded);
  // Moves the time on, so that the second visit's entry_at differs by at least 90 seconds, well
  // above the one-second resolution of the text.
  Advance(90s);
  Use<host::Events>().DispatchEvent(host::kWorldUnloaded);
  // Read after the unload, which leaves it in place, but before the next load replaces it.
  const std::string firstEnter = Use<StudyStats>().EnterTime();
  Use<SystemLumiko>().Coursewares = Record{{"id", 146}};
  Use<host::Events>().DispatchEvent(host::kWorldLoaded);
  Advance(30s);
  Use<host::Events>().DispatchEvent(host::kWorldUnloaded);

  ASSERT_TRUE(RunUntil([&] {
    return lumiko_->Requests({"POST", "/courseware-learn-log"}).size() == 2;
  }));
  const auto posts = lumiko_->Requests({"POST", "/courseware-learn-log"});
  EXPECT_EQ(posts[0].Json()["courseware_id"], Value(145));
  EXPECT_EQ(posts[0].Json()["entry_at"], Value(firstEnter));
  EXPECT_EQ(posts[1].Json()["courseware_id"], Value(146));
  EXPECT_NE(posts[1].Json()["entry_at"], posts[0].Json()["entry_at"]);
  EXPECT_THAT(posts[1].Json()["leave_at"].TextOr(),
              testing::MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}"));
  EXPECT_TRUE(Use<StudyStats>().WorldId().IsNil());
  // The requests show what was sent; the table shows that the service accepted and stored both.
  EXPECT_EQ(
      lumiko_->Sql("SELECT COUNT(*) AS n FROM learnLogs WHERE kind = 'courseware'").at(0)["n"],
      Value(2));
}

TEST_F(StudyStatsTest, AHouseVisitPostsOnlyTheHouseLog) {
  Use<SystemLumiko>().Coursewares = Record{{"id", 145}};
  // The courseware is set as well, so this also checks that the house takes precedence over it.
  Use<SystemLumiko>().loadedHouse = LoadedHouse{.id = 77};
  Use<host::Events>().DispatchEvent(host::kWorldLoaded);
  Use<host::Events>().DispatchEvent(host::kWorldUnloaded);
  ASSERT_TRUE(RunUntil([&] { return !lumiko_->Requests({"POST", "/house-learn-log"}).empty(); }));
  const Value body = lumiko_->Requests({"POST", "/house-learn-log"})[0].Json();
  // The house's one id, 77, fills both fields.
  EXPECT_EQ(body["user_house_id"], Value(77));
  EXPECT_EQ(body["template_id"], Value(77));
  EXPECT_TRUE(lumiko_->Requests({"POST", "/courseware-learn-log"}).empty());
}

TEST_F(StudyStatsTest, AWorldThatIsNeitherPostsNothingAndAFailureIsOnlyLogged) {
  // Without a token the service refuses the post, which gives the failure this test needs. The
  // first visit below has neither courseware nor house; the second has courseware 9 and is the one
  // that gets posted.
  Use<host::UserRecord>().lumikoToken = std::nullopt;  // refused with 401
  Use<host::Events>().DispatchEvent(host::kWorldLoaded);
  Use<host::Events>().DispatchEvent(host::kWorldUnloaded);
  Use<SystemLumiko>().Coursewares = Record{{"id", 9}};
  Use<host::Events>().DispatchEvent(host::kWorldLoaded);
  Use<host::Events>().DispatchEvent(host::kWorldUnloaded);
  EXPECT_TRUE(Use<StudyStats>().WorldId().IsNil()) << "cleared all the same";
  // Waiting for the log line makes sure the refusal has come back before the requests are counted.
  ASSERT_TRUE(
      RunUntil([&] { return log_.Text().find("catched at StudyStats") != std::string::npos; }));
  // One request in total: none from the first visit, one from the second, and no repeat by the
  // time the refusal is logged.
  EXPECT_EQ(lumiko_->Requests({"POST", "/courseware-learn-log"}).size(), 1u);
}

}  // namespace
}  // namespace tovimar::lumiko
