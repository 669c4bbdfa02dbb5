/*
 * Checks how the world service merges the remote and local world lists and how it holds a world's
 * lock. The merge tests feed MergeWorlds with records from Remote and Local and compare each
 * resulting row as short text; merging can also write to a world's saved tag on disk. The request
 * tests count what reaches the platform, and the heartbeat test moves the clock by hand to see
 * when the lock is renewed and when it stops.
 */
#include "Mod/Lumiko/service/LumikoService/World.h"
#include "Mod/VudodUrove/helper/Folders.h"
#include "host/world/SaveWorldHandler.h"
#include "tests/support/vudod/VudodTest.h"

namespace tovimar::test {
namespace {

using lumiko::WevoraServiceWorld;
using testing::ElementsAre;

constexpr std::int64_t kMe = 1;

// The owner "me" gets the id kMe and every other name gets 2, so ownership in these tests turns on
// the id.
Value Remote(std::string name, std::string owner = "me", Value revision = 12, Value tag = {}) {
  return Record{{"worldName", std::move(name)},
                {"projectId", 9},
                {"revision", std::move(revision)},
                {"user", Record{{"id", owner == "me" ? kMe : 2}, {"username", owner}}},
                {"extra", Record{{"worldTagName", std::move(tag)}}}};
}

// Shares project id 9 with Remote, so a matched pair agrees on the project unless a test changes
// it.
Value Local(std::string name, Value revision, bool shared = false, bool zip = false) {
  const std::string folder = vudod::Utils::GetWorldFolderFullPath() + "/" + name + "/";
  return Record{{"text", name},        {"foldername", name}, {"revision", std::move(revision)},
                {"worldpath", folder}, {"shared", shared},   {"is_zip", zip},
                {"wvProjectId", 9}};
}

/// "text status revision" for each row.
std::vector<std::string> Rows(const List& remote, const List& local) {
  std::vector<std::string> rows;
  for (const Value& row : WevoraServiceWorld::MergeWorlds(remote, local, kMe)) {
    rows.push_back(fmt::format("{} {} {}", row["text"].TextOr(), row["status"].ToString(),
                               row["revision"].ToString()));
  }
  return rows;
}

class LumikoWorldServiceTest : public VudodTest {};

// Against remote revision 12, a local "12" gives 3 even as text, 13 gives 4 and 11 gives 5. Rows
// found on one side only get 2 for remote and 1 for local. The zip z and the shared s do not match
// the user's own remote worlds of the same name, so both sides are listed, with the leftover local
// rows at the end.
TEST_F(LumikoWorldServiceTest, MergesByNameOwnershipAndRevision) {
  EXPECT_THAT(Rows({Remote("a"), Remote("b"), Remote("c"), Remote("z"), Remote("s")},
                   {Local("a", "12"), Local("b", 13), Local("c", 11), Local("z", 12, false, true),
                    Local("s", 12, true)}),
              ElementsAre("a 3 12", "b 4 12", "c 5 11", "z 2 12", "s 2 12", "z 1 12", "s 1 12"));
  // A world of another user is shown with its owner and tag. An own world shows its tag only while
  // it has no local copy: "o" when matched, "T(o)" in the next check.
  EXPECT_THAT(Rows({Remote("a", "bob", 3, "T"), Remote("o", "me", 3, "T")}, {Local("o", 3)}),
              ElementsAre("bob/T(a) 2 3", "o 3 3"));
  EXPECT_THAT(Rows({Remote("o", "me", 3, "T")}, {}), ElementsAre("T(o) 2 3"));

  const List shared = WevoraServiceWorld::MergeWorlds({Remote("a", "bob")}, {}, kMe);
  ASSERT_EQ(shared.size(), 1u);
  EXPECT_EQ(shared[0]["worldpath"],
            Value(vudod::Utils::GetWorldFolderFullPath() + "/_shared/bob/a/"));
  EXPECT_EQ(shared[0]["shared"], Value(true));
  EXPECT_EQ(shared[0]["remotefile"], Value("local://" + shared[0]["worldpath"].TextOr()));
}

TEST_F(LumikoWorldServiceTest, LeavesOutWorldsThatCouldBeNoFolder) {
  // Owner and name both become folders under _shared, so either one can rule a world out: three
  // fail by name, and "ok" and "x" by their owner.
  EXPECT_THAT(Rows({Remote("../up"), Remote("a\\b"), Remote(".."), Remote("ok", "../bob"),
                    Remote("x", "."), Remote("fine")},
                   {}),
              ElementsAre("fine 2 12"));
}

TEST_F(LumikoWorldServiceTest, AMatchedFolderGetsTheRemoteProjectId) {
  Value local = Local("a", 12);
  local.Set("wvProjectId", 4);
  ASSERT_TRUE(host::SaveWorldHandler(local["worldpath"].TextOr())
                  .SaveWorldInfo({{"name", "a"}, {"wvProjectId", 4}}));
  // Called for its side effect: the merge rewrites the saved tag from 4 to the remote 9.
  Rows({Remote("a")}, {local});
  const auto tag = host::SaveWorldHandler(local["worldpath"].TextOr()).LoadWorldInfo();
  ASSERT_TRUE(tag);
  EXPECT_EQ((*tag)["wvProjectId"].ToInteger(), 9);
}

TEST_F(LumikoWorldServiceTest, WithoutASignedInUserNothingIsSent) {
  auto& worlds = Use<WevoraServiceWorld>();
  EXPECT_FALSE(worlds.GetWorld("a", false, [](const Value&) { ADD_FAILURE(); }));
  EXPECT_FALSE(worlds.GetWorldsList([](const Value&, int) { ADD_FAILURE(); }));
  EXPECT_FALSE(worlds.GetWorldByProjectId(0, [](const Value&, int) { ADD_FAILURE(); }));
  EXPECT_FALSE(worlds.GetWorldByProjectId("7", [](const Value&, int) { ADD_FAILURE(); }));
  worlds.UnlockWorld([] { ADD_FAILURE() << "no entered world"; });
  // Gives a request sent by mistake time to arrive before the log is checked.
  WaitForNetwork();
  EXPECT_TRUE(platform_.RequestLines().empty());
}

TEST_F(LumikoWorldServiceTest, TheHeartbeatBeatsEvery29TicksUntilTheUnlock) {
  SignUp();
  const auto beats = [&] { return platform_.Count("POST", "/worldlocks"); };
  auto& worlds = Use<WevoraServiceWorld>();
  ASSERT_TRUE(worlds.UpdateLockHeartbeatStart(7, "exclusive", 1, {}, {}));
  // The first beat goes out at once. Waiting for its answer too makes the 28 and 29 seconds below
  // count from a settled state.
  WaitUntil([&] { return beats() == 1 && !worlds.IsLockFetching(); });
  Elapse(28s);
  EXPECT_EQ(beats(), 1);
  Elapse(1s);
  EXPECT_EQ(beats(), 2);
  EXPECT_FALSE(worlds.UpdateLockHeartbeatStart(7, "exclusive", 1, {}, {})) << "one runs already";

  // Stops the running heartbeat, but without an entered world the callback is not called.
  worlds.UnlockWorld([] { ADD_FAILURE() << "no world is entered"; });
  Elapse(4s);
  EXPECT_EQ(beats(), 3) << "the waiting start began a new heartbeat once the first stopped";
  Elapse(29s);
  EXPECT_EQ(beats(), 4);
  worlds.UnlockWorld({});
  // Two periods are 58 seconds, so a heartbeat still alive would show within 60.
  Elapse(60s);
  EXPECT_EQ(beats(), 4);
}

}  // namespace
}  // namespace tovimar::test
