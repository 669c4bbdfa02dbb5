/*
 * Calls the client's services for projects, files, locks, members, ratings and panoramas against a
 * local platform, and checks what comes back or which requests arrived. Await turns each callback
 * into a value, so the steps read in order. Tests with two users run one app for each, and calls
 * go to the app that was started or activated last. The platform and the project "house" are made
 * anew for each test and are shared by its apps.
 */
#include "Mod/VudodUrove/service/GitService.h"
#include "Mod/VudodUrove/service/WevoraService/Panorama.h"
#include "Mod/VudodUrove/service/WevoraService/Project.h"
#include "Mod/VudodUrove/service/WevoraService/Rate.h"
#include "Mod/VudodUrove/service/WevoraService/World.h"
#include "Mod/VudodUrove/service/WevoraService/WorldLocks.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/fs/Files.h"
#include "engine/net/HttpClient.h"
#include "host/core/Filters.h"
#include "tests/support/app/Journey.h"
#include "tests/support/vudod/Shortcuts.h"

namespace tovimar::test {
namespace {

using namespace vudod;
using namespace WevoraServiceProject;
using testing::ElementsAre;
using testing::StartsWith;

/// Alice owns the project "house".
class OnlineWorldJourney : public Journey {
 protected:
  App& StartAs(const Account& user) {
    App& app = Start({{"platform_url", platform_.Url()}});
    SignIn(user);
    return app;
  }

  void PretendToEnterHouse() {
    // Only the store entry is written, and no world is loaded. Calls that are given no project id,
    // such as UnlockWorld, can then work as if the user were inside the house.
    Use<Store>().Set(keys::kCurrentEnterWorld,
                     {.wvProjectId = house_, .shared = true, .members = {"alice", "bob"}});
  }

  // The order of these members matters: the accounts and the project are made by calls on the
  // platform, and the project is published under alice's name.
  LocalPlatform platform_;
  Account alice_ = platform_.AddUser("alice");
  Account bob_ = platform_.AddUser("bob");
  ProjectId house_ = platform_->Publish("alice", "house", {{"revision.xml", "1"}});
};

TEST_F(OnlineWorldJourney, UploadedFilesComeBackByteForByte) {
  StartAs(alice_);
  // The Chinese letters and the space in the name, like the slash, space and plus sign in the
  // first file's path, have to survive being put into a request.
  const Repository world{"我的 世界"};
  const ProjectId project = Await<Reply>([&](auto done) { CreateProject(world.foldername, done); })
                                .data["id"]
                                .AsInteger()
                                .value();
  // The length 8 is given because the text holds a zero byte, at which a plain literal would end
  // after 6 bytes. The other two files would change if they were parsed and written again: 1.50
  // could become 1.5, and 007 could become 7.
  const local::WorldFiles files{{"贴图/a b+c.png", std::string("\x89PNG\r\n\0\xff", 8)},
                                {"data.json", "{ \"a\" : 1.50 }\r\n"},
                                {"number.txt", "007"}};
  for (const auto& file : files) {
    // Each file is first uploaded as "old" and then updated, so reading it back also shows that
    // the later content wins.
    EXPECT_TRUE(
        Await<bool>([&](auto done) { GitService::Upload(world, file.first, "old", done); }));
    EXPECT_TRUE(
        Await<bool>([&](auto done) { GitService::Update(world, file.first, file.second, done); }));
  }
  // The commit is read before data.json is deleted, and pushing its id ties the world to that
  // state. Bob can therefore still read all three files.
  const Value commit = Await<Reply>([&](auto done) { GitService::GetCommits(world, done); }).data;
  const auto online = Await<std::optional<OnlineWorld>>(
      [&](auto done) { WevoraServiceWorld::GetWorld(world.foldername, false, alice_.id, done); });
  Await<Reply>([&](auto done) {
    WevoraServiceWorld::PushWorld(online.value().id, {{"commitId", commit["commitId"]}}, done);
  });
  // What was changed after the upload ended is not part of the world.
  EXPECT_TRUE(Await<bool>([&](auto done) { GitService::DeleteFile(world, "data.json", done); }));

  StartAs(bob_);
  for (const auto& file : files) {
    const auto content = Await<Value>([&](auto done) {
      // The filter answers through a function value whose first argument is the content. The
      // lambda copies done, since it may be called after this one has returned.
      host::ApplyFilters("get_single_file",
                         {project, file.first, MakeFunction([done](Args args) { done(args[0]); })});
    });
    EXPECT_EQ(content, file.second) << file.first;
  }
}

TEST_F(OnlineWorldJourney, AnArchiveIsFetchedOnceInFiveMinutesAndAnErrorPageNeverBecomesOne) {
  App& app = StartAs(bob_);
  const auto download = [] {
    return Await<Result<std::string>>([](auto done) {
      GitService::DownloadZIP({"house", "alice"}, "master", done);
    });
  };
  // The fault is not cleared before the next download succeeds, so it spoils just one request.
  platform_->AddFault({.on = {"GET", "/download"}, .status = 404});
  EXPECT_EQ(download().Message(), "下载终止了");
  EXPECT_FALSE(fs::Exists("temp/archive.zip"));

  // Zip archives begin with the letters PK, which an error page would not.
  EXPECT_THAT(*fs::ReadFile(*download()), StartsWith("PK"));
  EXPECT_TRUE(app.Shows("house: 下载完毕"));
  app.Restart();
  EXPECT_THAT(*fs::ReadFile(*download()), StartsWith("PK"));
  // Three downloads were asked for, but only the failed one and the first good one reached the
  // platform. The third was served from the kept archive, even after a restart.
  EXPECT_EQ(platform_.Count("GET", "/download"), 2);
}

TEST_F(OnlineWorldJourney, ASharedWorldHasOneEditorAtATime) {
  // Since bob is a member, his refusal below comes from the lock and not from a lack of rights.
  platform_.AddMember(house_, bob_);
  const auto editor = [&] {
    const auto lock =
        Await<std::optional<LockInfo>>([&](auto done) { WorldLocks::GetLockInfo(house_, done); });
    return lock ? lock->owner.value().username : "nobody";
  };
  // Asks on behalf of the app that is current when it is called, so the same lambda is refused
  // while alice holds the lock and succeeds later.
  const auto take = [&] {
    return Await<Reply>([&](auto done) { Use<WorldLocks>().UpdateLock({.pid = house_}, done); })
        .Ok();
  };

  App& alice = StartAs(alice_);
  PretendToEnterHouse();
  Use<WorldLocks>().UpdateLockHeartbeatStart({.pid = house_, .revision = 1});
  // Longer than the platform keeps a lock that is not refreshed.
  for (int i = 0; i < 5; ++i) {
    Elapse(30s);
    platform_->Advance(30s);
  }

  App& bob = StartAs(bob_);
  EXPECT_EQ(editor(), "alice");
  EXPECT_FALSE(take());

  alice.Activate();
  // The lock is given up from alice's app, which holds it. Bob's app is activated again before the
  // next attempt.
  EXPECT_TRUE(Await<bool>([](auto done) { Use<WorldLocks>().UnlockWorld(done); }));
  bob.Activate();
  EXPECT_EQ(editor(), "nobody");
  EXPECT_TRUE(take());
  EXPECT_EQ(editor(), "bob");
}

TEST_F(OnlineWorldJourney, AnApplicantBecomesAMemberAndRatesTheProject) {
  const auto members = [&] {
    return Await<Reply>([&](auto done) { GetMembers(house_, done); }).data;
  };
  App& bob = StartAs(bob_);
  // Project id 0 is turned down at once by the return value.
  EXPECT_FALSE(Apply(0, "no project"));
  EXPECT_TRUE(Await<Reply>([&](auto done) { Apply(house_, "请让我加入", done); }).Ok());

  App& alice = StartAs(alice_);
  const Value request = Await<Reply>([&](auto done) { GetApplyList(house_, done); }).data.At(0);
  EXPECT_EQ(request["legend"], "请让我加入");
  EXPECT_EQ(request["object"]["username"], "bob");
  Await<Reply>([&](auto done) { HandleApply(request["id"].AsInteger().value(), true, done); });
  // Alice, the owner, is entry 0 and bob is entry 1.
  const Value membership = members().At(1);
  EXPECT_EQ(membership["username"], "bob");

  bob.Activate();
  for (const int rate : {60, 100}) {
    Await<Value>([&](auto done) { WevoraServiceRate::SetRatedProject(house_, rate, done); });
  }
  // Each rating first looks for an earlier one. The 60 finds none and is posted, and the 100 finds
  // it and replaces it with a PUT, so a single rating of 100 is left.
  EXPECT_THAT(platform_.RequestLines({.target = "/projectRates"}),
              ElementsAre(StartsWith("GET"), StartsWith("POST"), StartsWith("GET"),
                          fmt::format("PUT /core/v0/projectRates/{}", house_)));
  EXPECT_EQ(Await<Value>([&](auto done) {
              WevoraServiceRate::GetRatedProject(house_, done);
            }).At(0)["rate"],
            100);

  alice.Activate();
  // Removing takes the id of the membership, while AddMembers below takes the id of the user.
  Await<Reply>(
      [&](auto done) { RemoveUserFromMember(membership["id"].AsInteger().value(), done); });
  EXPECT_EQ(members().Items().size(), 1U);
  Await<Reply>([&](auto done) { AddMembers(house_, {bob_.id}, done); });
  EXPECT_EQ(members().Items().size(), 2U);
  EXPECT_TRUE(Await<Reply>([&](auto done) { RemoveProject(house_, done); }).Ok());
}

TEST_F(OnlineWorldJourney, SixScreenShotsBecomeTheProjectsCubeMap) {
  App& app = StartAs(alice_);
  PretendToEnterHouse();
  for (int face = 0; face < 6; ++face) {
    // The content names the face, so a mix-up in the order of the six pictures would show in the
    // final comparison.
    WriteFile(app.data / fmt::format("Screen Shots/{}.jpg", face), fmt::format("face {}", face));
  }
  const auto urls = Await<std::optional<std::vector<std::string>>>(
      [](auto done) { Use<WevoraServicePanorama>().Upload(done); });
  Await<Reply>([&](auto done) {
    // Passing done as both callbacks ends the wait whichever of them is called.
    UpdateProject(house_, {{"extra", Record{{"cubeMap", ToValue(urls)}}}}, done, done);
  });

  const Value project = Await<Reply>([&](auto done) { GetProject(house_, done); }).data;
  std::vector<std::string> faces;
  // The addresses are taken from the project as the platform returns it, which shows that they
  // were saved and can be fetched.
  for (const Value& url : project["extra"]["cubeMap"].Items()) {
    faces.push_back(net::FetchAndWait({.url = url.TextOr()}).body);
  }
  EXPECT_THAT(faces, ElementsAre("face 0", "face 1", "face 2", "face 3", "face 4", "face 5"));

  const auto code =
      Await<std::optional<std::string>>(WevoraServicePanorama::GenerateMiniProgramCode);
  EXPECT_EQ(net::FetchAndWait({.url = code.value()}).status, 200);
}

}  // namespace
}  // namespace tovimar::test
