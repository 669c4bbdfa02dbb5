#include "Mod/VudodUrove/VudodUrove.h"
#include "Mod/VudodUrove/database/Bookmark.h"
#include "Mod/VudodUrove/database/CacheProjectId.h"
#include "Mod/VudodUrove/helper/Folders.h"
#include "Mod/VudodUrove/service/FileDownloader/FileDownloader.h"
#include "Mod/VudodUrove/service/GitGatewayService.h"
#include "Mod/VudodUrove/service/GitService.h"
#include "Mod/VudodUrove/service/WevoraService/Panorama.h"
#include "Mod/VudodUrove/service/WevoraService/Project.h"
#include "Mod/VudodUrove/service/WevoraService/World.h"
#include "Mod/VudodUrove/service/WevoraService/WorldListMerge.h"
#include "Mod/VudodUrove/service/WevoraService/WorldLocks.h"
#include "engine/fs/Files.h"
#include "host/core/Filters.h"
#include "host/world/SaveWorldHandler.h"
#include "tests/support/vudod/VudodTest.h"

namespace tovimar::test {
namespace {

using namespace vudod;
using local::Fault;
using testing::ElementsAre;
using testing::HasSubstr;
using MaybeText = std::optional<std::string>;
using MaybeWorld = std::optional<OnlineWorld>;

/// What a filter calls back with; the callback goes after the other arguments.
List AwaitFilter(std::string_view name, List arguments) {
  return Await<List>([&](auto done) {
    arguments.push_back(MakeFunction([done](Args results) { done(results.ToList()); }));
    host::ApplyFilters(name, arguments);
  });
}

class WorldListMergeTest : public VudodTest {
 protected:
  static constexpr UserId kMe = 1;

  static OnlineWorld Online(std::string name, std::string owner = "me", int members = 1,
                            MaybeText tagName = {}) {
    const Record user{{"id", owner == "me" ? kMe : 2}, {"username", owner}};
    return *FromValue<OnlineWorld>(Record{{"worldName", name},
                                          {"projectId", 9},
                                          {"revision", "5"},
                                          {"user", user},
                                          {"project", Record{{"memberCount", members}}},
                                          {"extra", Record{{"worldTagName", tagName}}}});
  }

  static WorldInstance Folder(const std::string& name, int revision, std::string in = "") {
    return {.text = name,
            .foldername = name,
            .revision = revision,
            .worldpath = fmt::format("{}/{}{}/", Utils::GetWorldFolderFullPath(), in, name),
            .wvProjectId = 9,
            .shared = !in.empty()};
  }

  /// "text status revision path" for each row.
  static std::vector<std::string> Rows(const std::vector<OnlineWorld>& online,
                                       const WorldList& local) {
    std::vector<std::string> rows;
    for (const WorldInstance& row : MergeWorldLists(online, local, kMe)) {
      rows.push_back(fmt::format("{} {} {} {}", row.text, ToValue(row.status).ToString(),
                                 row.revision,
                                 row.worldpath.substr(Utils::GetWorldFolderFullPath().size())));
    }
    return rows;
  }
};

TEST_F(WorldListMergeTest, FoldersAreComparedByRevisionAndArchivesNever) {
  WorldInstance archive = Folder("d", 5);
  archive.is_zip = true;
  EXPECT_THAT(Rows({Online("a"), Online("b", "me", 3, "B"), Online("c", "me", 1, "C"), Online("d")},
                   {Folder("e", 1), archive, Folder("a", 5), Folder("b", 7), Folder("c", 2)}),
              ElementsAre("a 3 5 /a/", "b 4 5 /b/", "C(c) 5 2 /c/", "d 2 5 /d/", "e nil 1 /e/",
                          "d nil 5 /d/"));
}

TEST_F(WorldListMergeTest, ASharedFolderBelongsToTheOwnerThatItRecords) {
  const WorldList local{Folder("a", 5, "_shared/bob/"), Folder("a", 1),
                        Folder("b", 5, "_shared/bob/")};
  VudodUrove::Current().SetWorldData("username", "bob", local[0].worldpath);
  ASSERT_TRUE(VudodUrove::Current().SaveWorldData(local[0].worldpath));
  EXPECT_THAT(
      Rows({Online("a", "bob", 2, "A"), Online("a", "eve", 2), Online("b", "bob", 2)}, local),
      ElementsAre("bob/A(a) 3 5 /_shared/bob/a/", "eve/a 2 5 /_shared/eve/a/",
                  "bob/b 2 5 /_shared/bob/b/", "a nil 1 /a/"));
}

TEST_F(WorldListMergeTest, ANameThatIsNoFolderIsLeftOutButMissingFieldsAreNot) {
  const OnlineWorld bare = *FromValue<OnlineWorld>(Record{{"worldName", "bare"}});
  EXPECT_THAT(Rows({Online(".."), Online(""), Online("a/b"), Online("a\\b"), Online("_shared"),
                    Online("a", "..", 2), Online("a", "x/y"), bare},
                   {}),
              ElementsAre("bare 2 0 /bare/"));
  EXPECT_THAT(log_.Text(), HasSubstr("project 9 is left out"));
  EXPECT_EQ(MergeWorldLists({bare}, {}, kMe).at(0).project.visibility,
            WorldProject::Visibility::Private);
}

TEST_F(WorldListMergeTest, AMatchedFolderGetsTheOnlineProjectId) {
  const std::string path = CreateWorld("a", 4);
  MergeWorldLists({Online("a")}, {{.foldername = "a", .worldpath = path, .wvProjectId = 4}}, kMe);
  EXPECT_EQ((*host::SaveWorldHandler(path).LoadWorldInfo())["wvProjectId"].ToInteger(), 9);
}

/// Alice, who is signed in, owns a "house" and is a member of Bob's.
class OnlineWorldsTest : public VudodTest {
 protected:
  void SetUp() override {
    VudodTest::SetUp();
    alice_ = SignUp();
    bobs_ = platform_->Publish("bob", "house", {{"revision.xml", "7"}});
    own_ = platform_->Publish("alice", "house", {{"revision.xml", " 3\r\n"}});
    platform_.AddMember(bobs_, alice_);
  }

  void PretendToEnterBobs(std::vector<std::string> members = {"bob", "alice"}) {
    GetStore().Set(keys::kCurrentEnterWorld,
                   {.wvProjectId = bobs_, .shared = true, .members = std::move(members)});
  }
  int Beats() { return platform_.Count("POST", "/worldlocks"); }

  Account alice_;
  Account bob_ = platform_.AddUser("bob");
  ProjectId own_ = 0;
  ProjectId bobs_ = 0;
};

TEST_F(OnlineWorldsTest, WorldsOfOneNameAreToldApartByOwnerAndMembers) {
  using namespace WevoraServiceWorld;
  const auto find = [](bool shared, UserId owner) {
    const auto world =
        Await<MaybeWorld>([&](auto done) { GetWorld("house", shared, owner, done); });
    return world ? world->projectId : 0;
  };
  EXPECT_EQ(find(false, bob_.id), own_);
  EXPECT_EQ(find(true, bob_.id), bobs_);
  EXPECT_EQ(find(true, alice_.id), 0);
  EXPECT_EQ(Await<MaybeWorld>([](auto done) { GetMyWorldByWorldName("house", done); })->projectId,
            own_);

  GetStore().Set(keys::kCurrentWorld, {.foldername = "house"});
  for (const bool shared : {true, false}) {
    const auto id = Await<std::optional<ProjectId>>(
        [&](auto done) { WevoraServiceProject::GetProjectIdByWorldName("house", shared, done); });
    EXPECT_EQ(id, shared ? bobs_ : own_);
    EXPECT_EQ(GetStore().Get(keys::kCurrentWorld)->wvProjectId, id);
  }

  const auto rows = Await<WorldList>([](auto done) { MergeRemoteWorldList({}, done); });
  ASSERT_EQ(rows.size(), 2U);
  const WorldInstance& shared = rows[rows[0].shared ? 0 : 1];
  EXPECT_THAT(shared.worldpath, testing::EndsWith("/_shared/bob/house/"));
  EXPECT_EQ(shared.level, AccessLevel::ReadWrite);
  EXPECT_EQ(shared.revision, 7);
  EXPECT_GT(shared.modifyTime, 0);
}

TEST_F(OnlineWorldsTest, AFailedListIsNeverTakenForAnEmptyOne) {
  const auto never = [](const auto&) { ADD_FAILURE(); };
  for (const int status : {500, 200}) {
    platform_->AddFault({.on = {"GET", "/joinedWorlds"}, .status = status, .body = "{}"});
    const auto failure = Await<Reply>(
        [&](auto failed) { WevoraServiceWorld::MergeRemoteWorldList({}, never, failed); });
    EXPECT_EQ(failure.status, status);
  }
  GetStore().User().Logout();
  EXPECT_FALSE(WevoraServiceWorld::MergeRemoteWorldList({}, never, never));
}

TEST_F(OnlineWorldsTest, FiltersAnswerAsScriptsExpect) {
  const List found = AwaitFilter("get_world_by_project_id", {bobs_});
  EXPECT_EQ(found.at(0)["username"], "bob");
  EXPECT_EQ(found.at(0)["memberCount"], 2);
  EXPECT_EQ(AwaitFilter("get_world_by_project_id", {999}), (List{Value(), 404}));

  platform_->Publish("bob", "house", {{"revision.xml", "8"}});
  EXPECT_EQ(AwaitFilter("get_single_file", {bobs_, "revision.xml"}), List{"8"});
  EXPECT_EQ(AwaitFilter("get_single_file", {bobs_, "none"}), List{false});
  EXPECT_EQ(
      AwaitFilter("get_single_file_by_commit_id", {bobs_, found[0]["commitId"], "revision.xml"}),
      List{"7"});
  EXPECT_EQ(AwaitFilter("service.git_service.get_content_with_raw",
                        {"house", "bob", "revision.xml", Value()}),
            (List{"8", 200}));

  const char* const mayEdit = "service.wevora_service_project.is_project_read_only";
  EXPECT_EQ(AwaitFilter(mayEdit, {bobs_}), (List{true, 2}));
  EXPECT_EQ(AwaitFilter(mayEdit, {platform_->Publish("bob", "shed", {{"a", "a"}})}).at(0), false);
  EXPECT_EQ(AwaitFilter(mayEdit, {999}), (List{false, Value()}));
}

TEST_F(OnlineWorldsTest, AWorldSelectedByItsProjectIdIsComparedWithItsFolder) {
  const auto select = [](ProjectId id) {
    AwaitFilter("service.wevora_service_world.set_world_instance_by_pid", {id});
    return GetStore().Get(keys::kCurrentWorld).value();
  };
  const WorldInstance foreign = select(platform_->Publish("bob", "shed", {{"revision.xml", "2"}}));
  EXPECT_THAT(foreign.worldpath, testing::EndsWith("/_shared/bob/shed/"));
  EXPECT_FALSE(foreign.shared);
  EXPECT_EQ(foreign.status, WorldStatus::JustRemote);
  EXPECT_EQ(foreign.user.id, bob_.id);
  EXPECT_TRUE(select(bobs_).shared);

  CreateWorld("house", own_);
  const WorldInstance own = select(own_);
  EXPECT_EQ(own.worldpath, Utils::GetWorldPathByFolderName("house"));
  EXPECT_EQ(own.status, WorldStatus::RemoteBigger);
  EXPECT_EQ(own.revision, 3);
}

TEST_F(OnlineWorldsTest, TheTreeIsFlattenedDepthFirst) {
  platform_->Publish("alice", "tree",
                     {{"a", "1"}, {"sub/b", "2"}, {"sub/deep/c", "3"}, {"z", "4"}});
  const auto list = [](std::string folder) {
    return Await<TreeReply>([&](auto done) { GitService::GetTree({folder}, "", done); });
  };
  const TreeReply tree = list("tree");
  std::vector<std::string> paths;
  for (const RepositoryFile& file : tree.files.value()) paths.push_back(file.path);
  EXPECT_THAT(paths, ElementsAre("a", "sub/b", "sub/deep/c", "z"));

  const TreeReply missing = list("none");
  EXPECT_FALSE(missing.files);
  EXPECT_EQ(missing.reply.status, 404);
  EXPECT_TRUE(Await<Reply>(GitGatewayService::Accounts).Ok());
}

TEST_F(OnlineWorldsTest, ARevisionComesWithTheStatusOfTheLastRequest) {
  const auto read = [](ProjectId id) {
    const auto answer = Await<std::optional<RevisionReply>>(
        [&](auto done) { GitService::GetWorldRevision(id, true, done); });
    return answer ? fmt::format("{} {}", answer->revision, answer->status) : "none";
  };
  EXPECT_EQ(read(own_), "3 200");
  EXPECT_EQ(read(999), "0 404");
  EXPECT_EQ(read(platform_->Publish("bob", "shed", {{"a", "a"}})), "0 404");
  platform_->AddFault({.on = {"GET", "/raw"}, .body = "5"});
  EXPECT_EQ(read(own_), "0 500");
  platform_->AddFault(
      {.on = {"GET", "/detail"}, .status = 200, .body = R"({"id":77})", .times = 2});
  EXPECT_EQ(read(own_), "none");
  EXPECT_EQ(read(77), "0 200");
}

TEST_F(OnlineWorldsTest, TheTokenGoesOnlyToThePlatformAndFollowsNoRedirect) {
  const ReservedPort cdnPort;
  environment_.settings["cdn_url"] = fmt::format("http://127.0.0.1:{}", cdnPort.Number());
  RestartMods();
  SignIn(alice_);

  std::vector<std::string> seen;
  const auto serve = [&](std::uint16_t port, const net::HttpResponse& response) {
    return *net::HttpServer::Start({.port = port}, [&, response](const auto& exchange) {
      seen.push_back(exchange.Request().Header("Authorization"));
      exchange.Respond(response);
    });
  };
  const auto stranger = serve(0, {.status = 200});
  const auto cdn =
      serve(cdnPort.Number(), {.status = 302, .headers = {{"Location", stranger->Url("/")}}});
  for (const std::string& url : {stranger->Url("/a.zip"), cdn->Url("/a.zip")}) {
    EXPECT_TRUE(
        Await<Result<std::string>>([&](auto done) { FileDownloader().Init({.url = url}, done); }));
  }
  EXPECT_THAT(seen, ElementsAre("", "Bearer " + GetStore().GetOr(keys::kToken), ""));
}

TEST_F(OnlineWorldsTest, TheHeartbeatKeepsItsRhythmThroughFailuresUntilTheUnlock) {
  auto& locks = Use<WorldLocks>();
  PretendToEnterBobs();
  platform_->AddFault({.on = {"POST", "/worldlocks"}});
  locks.UpdateLockHeartbeatStart({.pid = bobs_});
  Elapse(28s);
  EXPECT_EQ(Beats(), 1);
  Elapse(1s);
  EXPECT_EQ(Beats(), 2);

  // The second heartbeat waits for the first, whose pending step then must not run beside it.
  locks.UpdateLockHeartbeatStart({.pid = bobs_});
  Elapse(6s);
  EXPECT_TRUE(Await<bool>([&](auto done) { locks.UnlockWorld(done); }));
  EXPECT_EQ(Beats(), 2);
  Elapse(31s);
  EXPECT_EQ(Beats(), 3);
}

TEST_F(OnlineWorldsTest, TheUnlockWaitsForALockRequestAndNeedsMembership) {
  auto& locks = Use<WorldLocks>();
  EXPECT_FALSE(locks.UnlockWorld([](bool) { ADD_FAILURE(); }));
  PretendToEnterBobs({"bob"});
  EXPECT_FALSE(Await<bool>([&](auto done) { locks.UnlockWorld(done); }));

  PretendToEnterBobs();
  platform_->AddFault({.on = {"POST", "/worldlocks"}, .kind = Fault::Kind::Hold});
  locks.UpdateLockHeartbeatStart({.pid = bobs_});
  locks.UnlockWorld();
  WaitUntil([&] { return Beats() == 1; });
  Advance(3s);
  platform_->ReleaseHeld();
  WaitForNetwork();
  EXPECT_EQ(platform_.Count("DELETE", "/worldlocks"), 0);
  Elapse(40s);
  EXPECT_EQ(platform_.Count("DELETE", "/worldlocks"), 1);
  EXPECT_EQ(Beats(), 1);
}

TEST_F(OnlineWorldsTest, AFailedPanoramaRunEndsAndTheNextBeginsAtTheFirstImage) {
  auto& panorama = Use<WevoraServicePanorama>();
  const auto upload = [&] {
    return Await<std::optional<std::vector<std::string>>>([&](auto done) {
      EXPECT_TRUE(panorama.Upload(done));
      EXPECT_FALSE(panorama.Upload(done));
    });
  };
  const auto capture = [&](int face) {
    ASSERT_TRUE(fs::WriteFile(fmt::format("{}{}.jpg", panorama.GetBasePath(), face), "image"));
  };
  EXPECT_FALSE(panorama.Upload({}));
  GetStore().Set(keys::kCurrentEnterWorld, {.wvProjectId = own_});
  for (int face = 0; face < 5; ++face) capture(face);
  EXPECT_FALSE(upload());
  capture(5);
  platform_->AddFault({.on = {"POST", "/uploadToken"}, .skip = 4});
  EXPECT_FALSE(upload());
  EXPECT_EQ(upload().value().size(), 6U);
  EXPECT_EQ(platform_.Count("POST", "/uploadToken"), 6 + 5 + 6);
}

TEST_F(OnlineWorldsTest, TheProjectOfTheContextIsTheLinksThenTheOpenedThenTheTags) {
  EXPECT_EQ(WevoraServiceProject::GetProjectId(), std::nullopt);
  EnterWorld(CreateWorld("house", own_));
  EXPECT_EQ(WevoraServiceProject::GetProjectId(), own_);
  GetStore().Set(keys::kOpenWvProjectId, 41);
  EXPECT_EQ(WevoraServiceProject::GetProjectId(), 41);

  environment_.settings["url_protocol"] = "tovimar://cmd/x%20wvProjectId=%2242%22";
  RestartMods();
  GetStore().Set(keys::kOpenWvProjectId, 41);
  EXPECT_EQ(WevoraServiceProject::GetProjectId(), 42);
}

using LocalRecordsTest = VudodTest;

TEST_F(LocalRecordsTest, BookmarksAndProjectRecordsLastAcrossRuns) {
  using namespace Bookmark;
  EXPECT_FALSE(SetItem({}));
  EXPECT_FALSE(SetTag("a", tag::FAVORITE));
  SetItem({.displayName = "a", .revision = 1, .author = "alice"});
  SetItem({.displayName = "a", .tag = "old"});
  SetItem({.displayName = "b"});
  SetItem({.displayName = "c"});
  SetTag("b", "x");
  SetTag("a", tag::FAVORITE);
  SetTag("b", "x");
  RemoveItem("c");
  CacheProjectId::SetProjectIdInfo(7, *FromValue<OnlineWorld>(Record{{"archiveUrl", "u"}}));

  RestartMods();
  const std::vector<Item> items = GetBookmark().items;
  ASSERT_EQ(items.size(), 2U);
  EXPECT_EQ(items[0].tag, "old,favorite");
  EXPECT_EQ(items[0].author, std::nullopt);
  EXPECT_EQ(items[1].tag, "");
  EXPECT_TRUE(IsTagExist("a", tag::FAVORITE) && !IsTagExist("a", "fav"));
  EXPECT_TRUE(RemoveTag("a", tag::FAVORITE) && RemoveTag("a", tag::FAVORITE));
  EXPECT_EQ(GetItem("a")->tag, "old");
  EXPECT_EQ(CacheProjectId::GetProjectIdInfo(7).value().worldInfo.archiveUrl, "u");
  EXPECT_FALSE(CacheProjectId::GetProjectIdInfo(8));
}

}  // namespace
}  // namespace tovimar::test
