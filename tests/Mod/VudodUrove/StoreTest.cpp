/*
 * Checks the store that the services share, through both of its ways in: text keys such as
 * "user/token" and typed keys from the keys namespace. Both reach the same state, so many tests
 * write by one and read by the other. Actions change the state, copy it into the host's tables and
 * then call subscribers. The last tests cover the conversion of world records to and from loose
 * values.
 */
#include "Mod/VudodUrove/store/Store.h"
#include "host/online/UserRecord.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::vudod {
namespace {

class StoreTest : public test::RuntimeTest {
 protected:
  Store& store_ = Use<Store>();
};

// Empty segments are skipped and those after the second ignored, so "/user//token/more" means
// user/token.
TEST_F(StoreTest, AKeyIsItsFirstTwoSegments) {
  store_.Set("/user//token/more", "abc");
  EXPECT_EQ(store_.Get(keys::kToken), "abc");

  // A key without two segments, or whose first segment names no store, has nowhere to go. Setting
  // it is silently dropped and reading it gives nil; "explorer/mode" works once its store is
  // added.
  for (const char* homeless : {"remoteRevision", "user/", "explorer/mode", ""}) {
    store_.Set(homeless, "mine");
    EXPECT_TRUE(store_.Get(homeless).IsNil()) << homeless;
  }
  store_.AddStore("explorer", std::make_shared<TypedStore>());
  store_.Set("explorer/mode", "mine");
  EXPECT_EQ(store_.Get("explorer/mode"), "mine");
}

// Views of an unchanged value share one snapshot. A write makes a new one and leaves the old as it
// was, so a holder of "house" keeps reading "house".
TEST_F(StoreTest, KeepsValuesAndSharesSnapshotsUntilTheNextWrite) {
  EXPECT_EQ(store_.Getter("world/GetWorldTextName"), "");
  store_.Set(keys::kCurrentWorld, {.text = "house"});
  const auto first = store_.View(keys::kCurrentWorld);
  EXPECT_EQ(store_.View(keys::kCurrentWorld), first);

  Value changed = store_.Get("world/currentWorld");
  // Get returns a value of its own, so changing it has no effect until it is set again.
  changed.Set("text", "barn");
  EXPECT_EQ(store_.Getter("world/GetWorldTextName"), "house");

  store_.Set("world/currentWorld", changed);
  EXPECT_EQ(store_.View(keys::kCurrentWorld)->text, "barn");
  EXPECT_EQ(first->text, "house");

  // A value that is not a world leaves the typed view null, so callers of View have to check it.
  store_.Set("world/currentWorld", 5);
  EXPECT_EQ(store_.View(keys::kCurrentWorld), nullptr);
}

TEST_F(StoreTest, ActionsMirrorIntoTheHostAndThenSignal) {
  List seen;
  // Reads the store from inside the signal, so the name in the list proves that the state was
  // written first. Subscribing twice still gives one call, and the world module's signal of the
  // same name gives none.
  const Value subscriber = MakeFunction([&] { seen.push_back(store_.Get("user/username")); });
  store_.Subscribe("user/Login", subscriber);
  store_.Subscribe("user/Login", subscriber);
  store_.Subscribe("world/Login", subscriber);
  // Set before the login, because the login action copies the user type to the host.
  store_.Set(keys::kUserType, {.teacher = true});
  store_.Set(keys::kIsVerified, true);

  store_.Action("user/Login").Call({"token", 7, "alice", "Al", "Alice"});
  EXPECT_EQ(seen, List{"alice"});
  EXPECT_EQ(Use<host::UserRecord>().wevoratoken, "token");
  EXPECT_EQ(Use<host::UserRecord>().userType, Value(Record{{"teacher", true}}));

  // Signing out clears the token here and in the host but leaves the verified flag, and the name
  // stays available for a restart.
  store_.User().Logout();
  EXPECT_FALSE(store_.Get(keys::kToken) || store_.Get(keys::kUserId));
  EXPECT_FALSE(Use<host::UserRecord>().wevoratoken);
  EXPECT_EQ(store_.Get(keys::kIsVerified), true);
  EXPECT_EQ(Use<host::RestartTable>().username, "alice");

  store_.Unsubscribe("user/Login");
  store_.User().Login({.username = "bobby"});
  EXPECT_EQ(seen.size(), 1);
  EXPECT_TRUE(store_.Action("user/Missing").IsNil());
}

TEST_F(StoreTest, TheClientPasswordHoldsForTheRun) {
  const Value password = store_.Getter("user/GetClientPassword");
  Advance(1h);
  EXPECT_EQ(password, store_.User().GetClientPassword());
}

TEST(WorldInstanceTest, OnlyAFullRecordHasThePlatformsFields) {
  const WorldInstance given{.worldpath = "/w/a/", .wvProjectId = 25, .memberCount = 2};
  // The full record fills unset fields with defaults such as 0 and empty text. The local one
  // leaves them out and drops memberCount although it was given; hasPid is true because the
  // project id is 25.
  const Value full = ToValue(GenerateWorldInstance(given));
  EXPECT_EQ(full["status"], 0);
  EXPECT_EQ(full["lastCommitId"], "");
  EXPECT_EQ(full["modifyTime"], "");
  EXPECT_EQ(full["user"], Value(Record()));
  EXPECT_EQ(full["memberCount"], 2);

  const Value local = ToValue(GenerateLocalWorldInstance(given));
  EXPECT_EQ(local["remotefile"], "local:///w/a/");
  EXPECT_EQ(local["hasPid"], true);
  for (const char* field : {"status", "lastCommitId", "project", "user", "memberCount", "level"}) {
    EXPECT_TRUE(local[field].IsNil()) << field;
  }
}

TEST(WorldInstanceTest, ReadsTagTextsAndKeepsForeignFields) {
  // The text "false" must become false and not count as set merely because it is not empty. Fields
  // the type does not know, such as star and lesson, survive the round trip.
  const auto world = FromValue<WorldInstance>(Record{{"wvProjectId", "25"},
                                                     {"IsFolder", "true"},
                                                     {"is_zip", "false"},
                                                     {"project", Record{{"star", 3}}},
                                                     {"lesson", 4}});
  EXPECT_EQ(world->wvProjectId, 25);
  EXPECT_TRUE(world->IsFolder && !world->is_zip && !world->status);
  EXPECT_EQ(ToValue(*world)["project"]["star"], 3);
  EXPECT_EQ(ToValue(*world)["lesson"], 4);
}

}  // namespace
}  // namespace tovimar::vudod
