/*
 * Enters community, course and homework worlds by applying the host's filters and counts the
 * downloads that reach the platform. The seeded releases both hold the same uploaded world, so
 * block 10 at the mark proves that its content arrived. The steps build on one another: request
 * counts run on, and the later course entries depend on the archive that the first one left on
 * disk.
 */
#include "Mod/VudodUrove/store/Keys.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/fs/Files.h"
#include "engine/fs/Zip.h"
#include "host/core/Filters.h"
#include "host/world/RemoteWorld.h"
#include "host/world/WorldCommon.h"
#include "tests/journeys/worlds/WorldJourney.h"

namespace tovimar::test {
namespace {

constexpr char kCourse[] = "cellar.common.common_load_world.enter_course_world";
constexpr char kHomework[] = "cellar.common.common_load_world.enter_homework_world";
constexpr char kCommunity[] = "cellar.common.common_load_world.enter_community_world";

std::string OpenWorld() { return Use<host::WorldCommon>().GetWorldPath(); }

TEST_F(WorldJourney, CommunityCourseAndHomeworkWorldsAreEnteredThroughTheHostsFilters) {
  StartAliceInUploadedWorld();
  // These rows match the filter arguments below: course 7 with release 3 and flag 0 for false,
  // homework 5 with release 4 and flag 1 for true.
  platform_->Sql(
      "INSERT INTO releases VALUES('course', 7, 3, 0, ?, 'master'), "
      "('homework', 5, 4, 1, ?, 'master')",
      {house_, house_});
  // Only the school id names the uploaded world, so block 10 after the SCHOOL click shows which id
  // was used.
  App& bob = StartSignedIn(
      bob_, {{"home_world_id", "99998"}, {"school_world_id", std::to_string(house_)}});

  // Bob has not said where he is, so he is asked.
  host::ApplyFilters(kCommunity);
  bob.UntilPage("Mod.VudodUrove.cellar.MainLogin.Where");
  bob.Shot("worlds-community-where");
  UntilEntered(bob, [&] { bob.Click("SCHOOL"); });
  EXPECT_EQ(BlockAtMark(bob), 10);
  EXPECT_EQ(platform_.Count("GET", "/ai/courses/download"), 0);

  // A flag given as text, or a missing release, starts nothing.
  host::ApplyFilters(kCourse, {7, "false", 3});
  host::ApplyFilters(kCourse, {7, false});
  // Gives a wrongly started request time to arrive before the count is read.
  WaitForNetwork();
  EXPECT_EQ(platform_.Count("GET", "/ai/courses/download"), 0);

  UntilEntered(bob, [] { host::ApplyFilters(kCourse, {7, false, 3}); });
  const auto courses = platform_->Requests({"GET", "/ai/courses/download"});
  ASSERT_EQ(courses.size(), 1u);
  EXPECT_EQ(courses[0].rawQuery, "preRelease=false&aiCourseId=7&releaseId=3");
  EXPECT_THAT(courses[0].Header("Authorization"), testing::StartsWith("Bearer "));
  EXPECT_EQ(courses[0].status, 200);
  EXPECT_EQ(BlockAtMark(bob), 10);
  const std::string courseWorld = OpenWorld();

  // The ids may be text as long as the flag is a real boolean.
  UntilEntered(bob, [] { host::ApplyFilters(kHomework, {"5", true, "4"}); });
  EXPECT_EQ(platform_.Count("GET", "/ai/homeworks/download?preRelease=true&aiHomeworkId=5"), 1);
  EXPECT_NE(OpenWorld(), courseWorld);
  EXPECT_EQ(BlockAtMark(bob), 10);

  // The same release again opens the archive on disk.
  UntilEntered(bob, [] { host::ApplyFilters(kCourse, {7, false, 3}); });
  EXPECT_EQ(platform_.Count("GET", "/ai/courses/download"), 1);
  EXPECT_EQ(OpenWorld(), courseWorld);

  // An archive on disk without the world's configuration is fetched again.
  const std::string archive =
      host::RemoteWorld::LoadFromHref(Use<vudod::Store>().GetOr(vudod::keys::kCurrentRemoteFile))
          ->GetLocalFileName();
  // A readable zip holding just a folder, so what is missing is the configuration.
  zip::Writer broken;
  broken.AddFolder("world_house/");
  ASSERT_TRUE(fs::WriteFile(archive, *broken.ToBytes()));
  UntilEntered(bob, [] { host::ApplyFilters(kCourse, {7, false, 3}); });
  EXPECT_EQ(platform_.Count("GET", "/ai/courses/download"), 2);
  EXPECT_EQ(BlockAtMark(bob), 10);
}

}  // namespace
}  // namespace tovimar::test
