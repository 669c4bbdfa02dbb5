/*
 * Runs a world's upload and download from end to end against a fake platform and compares the
 * outcome on disk, in the repository as git reads it, and in the project's record. The fixture
 * signs Ann in with one small world; helpers switch to another data folder, edit the world, and
 * list which files were sent. The selected world lives in the store, so tests change what the next
 * sync works on by writing that key. Expected texts are the exact messages that end a sync or
 * report its progress. Later tests break one request at a time and require that a plain retry
 * succeeds.
 */
#include "Mod/VudodUrove/service/LocalService.h"
#include "Mod/VudodUrove/service/SyncService/SyncRun.h"
#include "Mod/VudodUrove/service/SyncService/SyncToDataSource.h"
#include "Mod/VudodUrove/service/WevoraService/World.h"
#include "engine/data/Json.h"
#include "engine/fs/Zip.h"
#include "host/core/Filters.h"
#include "host/world/WorldPaths.h"
#include "tests/support/process/Process.h"
#include "tests/support/vudod/Syncing.h"
#include "tests/support/vudod/VudodTest.h"

namespace tovimar::vudod {
namespace {

using namespace std::string_literals;
using namespace test;
using local::Fault;
using local::WorldFiles;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Key;
using testing::Not;

// Global git settings are switched off so that a developer's own line ending or clone options
// cannot change what is compared. A non-zero exit is recorded as a test failure but the output is
// still returned. Output is trimmed at both ends, so this suits ids and messages, not exact file
// content.
std::string Git(std::vector<std::string> arguments, std::string_view input = {}) {
  arguments.insert(arguments.begin(), "git");
  const Finished git =
      RunProgram(arguments, input, {.variables = {{"GIT_CONFIG_GLOBAL", "/dev/null"}}});
  EXPECT_EQ(git.status, 0) << git.errors;
  return std::string(text::Trim(git.output));
}

/// Ann is signed in and has the world "house", which has never been uploaded.
class SyncJourney : public VudodTest {
 protected:
  void SetUp() override {
    VudodTest::SetUp();
    ann_ = SignUp("ann");
    // The `s` suffix on the binary content matters: without it the string would end at its leading
    // zero byte. Revision 3 is the number that Edit() counts on from.
    house_ = PutWorld("house", {{"tag.xml", TagXml("My house")},
                                {"worldconfig.txt", "format = 1"},
                                {"a.txt", "one"},
                                {"b/c.bin", "\0\xff\r\n"s},
                                {"revision.xml", "3"}});
    SelectWorld("house");
  }

  /// Carries on as another installation.
  void SwitchTo(const std::string& machine, const Account& user) {
    // An empty name means the fixture's first data folder. Named machines keep their folder for
    // the whole test, so a second switch to "laptop" finds the copy made there earlier. The folder
    // has to change before the mods restart, or they would come up on the old one.
    environment_.dataFolder = machine.empty() ? data_.Path() : machines_ / machine;
    std::filesystem::create_directories(environment_.dataFolder);
    RestartMods();
    SignIn(user);
  }
  static WorldInstance Selected() { return GetStore().GetOr(keys::kCurrentWorld); }

  /// The selected world's repository as git reads it.
  WorldFiles Checkout() {
    // Going through a real clone checks the stored commits independently of the client's own file
    // listing. The files are read before the temporary folder goes out of scope.
    const TempFolder clone;
    Git({"clone", "--quiet", platform_->RepositoryFolder(Selected().wvProjectId).string(),
         clone.Path().string()});
    return FilesOf(clone.Path());
  }
  // Asks with Ann's token whoever is signed in, but about the project of the world selected at the
  // moment.
  Value Project() {
    const std::string detail = fmt::format("/core/v0/projects/{}/detail", Selected().wvProjectId);
    return *json::Decode(platform_.Call("GET", detail, {}, ann_.token).body);
  }
  /// "PUT a.txt" for each file that was written or deleted since the last call.
  std::vector<std::string> TakeWrites() {
    // "POST", a space and a path ending in "/files/a.txt" become "POST a.txt": the first part runs
    // up to and including the space, and 7 is the length of "/files/". Names stay percent-encoded,
    // so b/c.bin shows as "b%2Fc.bin". VudodUrove.json is left out of the list.
    std::vector<std::string> writes;
    for (const std::string& line : platform_.RequestLines({.target = "/repos/"})) {
      if (line.starts_with("GET") || text::Contains(line, "VudodUrove.json")) continue;
      writes.push_back(line.substr(0, line.find(' ') + 1) + line.substr(line.find("/files/") + 7));
    }
    // Drops the whole request log, not just the repository lines, so later looks at the requests
    // also start afresh.
    platform_->ClearRequests();
    return writes;
  }

  /// Changes one file, adds one, deletes one and raises the revision.
  void Edit() {
    // The first call deletes b/c.bin, and call n after that deletes the file that call n-1 added.
    // Call 2 thus removes new1, writes new2, sets a.txt to "edit 2" and the revision to 5. Every
    // call therefore gives a sync one change, one addition and one deletion.
    ++edits_;
    std::filesystem::remove(house_ + (edits_ == 1 ? "b/c.bin" : fmt::format("new{}", edits_ - 1)));
    WriteFile(house_ + "a.txt", fmt::format("edit {}", edits_));
    WriteFile(house_ + fmt::format("new{}", edits_), "new");
    WriteFile(house_ + "revision.xml", std::to_string(3 + edits_));
  }

  Account ann_;
  std::string house_;
  // Counts the calls of Edit(); file names, contents and the revision all derive from it.
  int edits_ = 0;
  TempFolder machines_;
};

TEST_F(SyncJourney, ANewWorldIsUploadedThroughTheFilter) {
  // Without revision.xml the upload has to create it, starting at revision 1.
  std::filesystem::remove(house_ + "revision.xml");
  GetStore().Set(keys::kSetPrivateDuringSync, true);
  List reports;
  const Value record = MakeFunction([&](Args args) { reports.push_back(args.ToList()); });
  // An argument that is no function is turned down with false, and no run is created.
  EXPECT_EQ(host::ApplyFilters("service.sync_to_data_source.init", {"no function"}), false);
  const auto run =
      host::ApplyFilters("service.sync_to_data_source.init", {record}).AsObject<SyncRun>();
  WaitForNetwork();

  // The total of 6 is made up of the four files left in the folder plus README.md and
  // revision.xml, which the upload writes itself.
  EXPECT_EQ(reports.at(1), Value(List{false, Record{{"method", "UPDATE-PROGRESS"},
                                                    {"current", 1},
                                                    {"total", 6},
                                                    {"msg", "a.txt （0KB） 上传中"}}}));
  EXPECT_EQ(reports.back(), Value(List{false, Record{{"method", "UPDATE-PROGRESS-FINISH"}}}));
  // The finish record still carries false as its first value; only Close() delivers the final pair
  // of true and "success".
  run->Close();
  EXPECT_EQ(reports.back(), Value(List{true, "success"}));
  EXPECT_THAT(TakeWrites(),
              ElementsAre("POST a.txt", "POST b%2Fc.bin", "POST tag.xml", "POST worldconfig.txt",
                          "POST README.md", "POST revision.xml"));
  // Equality also shows that the two generated files were written to the local folder, not just
  // sent.
  EXPECT_EQ(Checkout(), FilesOf(house_));
  EXPECT_THAT(ReadFile(house_ + "README.md"), Not(IsEmpty()));

  const Value project = Project();
  EXPECT_EQ(LocalService::GetTag(house_)["wvProjectId"], project["id"]);
  EXPECT_EQ(project["visibility"], 1);
  EXPECT_EQ(project["extra"]["worldTagName"], "My house");
  EXPECT_EQ(project["world"]["extra"]["commitIds"],
            Value(List{Record{
                {"commitId", Selected().lastCommitId}, {"revision", 1}, {"date", "20240315"}}}));
  EXPECT_EQ(Selected().status, WorldStatus::Equal);
  EXPECT_EQ(Selected().user.username, "ann");
  // The upload uses the flag up, so it does not carry over to the next world.
  EXPECT_FALSE(GetStore().Get(keys::kSetPrivateDuringSync));
  EXPECT_EQ(CompareWorld(house_), WorldStatus::Equal);

  // Nothing has changed since the first upload, so unchanged files are skipped. The revision is
  // raised all the same, which makes revision.xml the one file sent and adds a second commit
  // entry.
  EXPECT_THAT(Upload().progress, Contains("2/7 a.txt （0KB） 文件一致，跳过"));
  EXPECT_THAT(TakeWrites(), ElementsAre("PUT revision.xml"));
  EXPECT_EQ(Project()["world"]["extra"]["commitIds"].Items().size(), 2);
}

TEST_F(SyncJourney, TheEnteredWorldComparesAsEqualAfterItsFirstUpload) {
  EnterWorld(house_);
  ASSERT_EQ(Upload().end, "finished");
  EXPECT_EQ(CompareWorld(house_), WorldStatus::Equal);
  EXPECT_EQ(platform_.Events("click.world.after_upload").size(), 1);
}

TEST_F(SyncJourney, ASecondMachineGetsTheArchiveAndThenOnlyTheChanges) {
  ASSERT_EQ(Upload().end, "finished");
  SwitchTo("laptop", ann_);
  EXPECT_EQ(SelectWorld("house").status, WorldStatus::JustRemote);
  ASSERT_EQ(Download().end, "finished");
  const std::string copy = Selected().worldpath;
  EXPECT_EQ(FilesOf(copy), FilesOf(house_));
  EXPECT_EQ(Selected().name, "My house");
  // A first download takes the archive, so no file is fetched singly.
  EXPECT_EQ(platform_.Count("GET", "/raw"), 0);

  SwitchTo("", ann_);
  Edit();
  // The next upload has to manage without this local record.
  std::filesystem::remove(house_ + "mod/VudodUrove.json");
  EXPECT_EQ(SelectWorld("house").status, WorldStatus::LocalBigger);
  ASSERT_EQ(Upload().end, "finished");

  SwitchTo("laptop", ann_);
  EXPECT_EQ(SelectWorld("house").status, WorldStatus::RemoteBigger);
  // Deletions follow the updates and revision.xml comes last, so a download that stops early
  // leaves the old revision in place. "edit 1" is 6 bytes, which is shown as 0.01KB.
  const SyncOutcome download = Download();
  EXPECT_THAT(download.progress,
              testing::IsSupersetOf({"0/0 正在对比文件列表...", "1/8 README.md 相等跳过",
                                     "2/8 a.txt （0.01KB） 更新成功", "3/8 new1 下载中",
                                     "6/8 b/c.bin （0KB） 删除成功", "8/8 revision.xml 更新中"}));
  EXPECT_EQ(download.end, "finished");
  // The three are a.txt, new1 and revision.xml. README.md is equal, and the deletion of b/c.bin
  // needs no content.
  EXPECT_EQ(platform_.Count("GET", "/raw"), 3);
  EXPECT_EQ(FilesOf(copy), FilesOf(house_));
  EXPECT_THAT(ReadFile(copy + "mod/VudodUrove.json"), HasSubstr(*Selected().lastCommitId));
}

TEST_F(SyncJourney, GitAgreesOnWhatIsIgnoredConvertedAndKept) {
  // None of these may reach the repository. The ignore patterns below match temp/x and run.log;
  // save.bak and the empty file are left out without any pattern.
  const WorldFiles leftOut{{"temp/x", "1"}, {"run.log", "2"}, {"save.bak", "3"}, {"empty", ""}};
  const std::string world = PutWorld("小屋", leftOut);
  PutWorld("小屋", {{"tag.xml", TagXml("小屋")},
                    {"地图/说明 1%+#.txt", "x\r\ny\r"},
                    {"data.json", "{ \"a\" : 1.0 }"},
                    {"catalog.bin", "\0\r\n\x80"s},
                    {"sent.log", "4"}});
  SelectWorld("小屋");
  // The pattern "run" matches run.log but not sent.log, so sent.log is uploaded this time. The
  // next pattern list covers it, and the second upload must then remove it from the repository.
  PutWorld("小屋", {{".tovignore", "^temp/\r\nrun"}});
  ASSERT_EQ(Upload().end, "finished");
  EXPECT_THAT(Checkout(), Contains(Key("sent.log")));
  PutWorld("小屋", {{".tovignore", "^temp/\r\n%.log$"}});
  ASSERT_EQ(Upload().end, "finished");

  const WorldFiles onDisk = FilesOf(world);
  WorldFiles expected = onDisk;
  std::erase_if(expected, [&](const auto& file) {
    return leftOut.contains(file.first) || file.first == "sent.log";
  });
  // In the text file a CR LF pair becomes LF, while a CR on its own stays. The same pair inside
  // catalog.bin is kept byte for byte.
  expected["地图/说明 1%+#.txt"] = "x\ny\r";
  EXPECT_EQ(Checkout(), expected);
  // Given only standard input, git hashes the bytes as they are, so the loaded content must
  // already be in its converted form for the ids to agree.
  for (const LocalFile& file : LocalService::LoadFiles(world).files) {
    EXPECT_EQ(file.sha1, Git({"hash-object", "--stdin"}, *file.file_content_t)) << file.filename;
  }

  // Only the missing file may come back. The text file keeps its CR LF on disk, as it counts as
  // equal to its converted form, and the ignored files stay.
  std::filesystem::remove(world + "data.json");
  ASSERT_EQ(Download().end, "finished");
  EXPECT_EQ(FilesOf(world), onDisk);

  // A new machine has no earlier copy to keep, so it receives the repository's form, with LF.
  SwitchTo("laptop", ann_);
  SelectWorld("小屋");
  ASSERT_EQ(Download().end, "finished");
  EXPECT_EQ(FilesOf(Selected().worldpath), expected);
}

TEST_F(SyncJourney, AnInterruptedUploadIsResumed) {
  EXPECT_EQ(Upload("a.txt").end, "");
  EXPECT_THAT(TakeWrites(), ElementsAre("POST a.txt"));

  // a.txt is already there, so README.md and b/c.bin pass and the third POST, tag.xml, fails. The
  // last upload then sends just what is left.
  platform_->AddFault({.on = {"POST", "/files/"}, .skip = 2});
  EXPECT_EQ(Upload().end, "file: tag.xml 上传失败");
  EXPECT_EQ(CompareWorld(house_), WorldStatus::LocalBigger);
  TakeWrites();

  EXPECT_EQ(Upload().end, "finished");
  EXPECT_THAT(TakeWrites(),
              ElementsAre("POST tag.xml", "POST worldconfig.txt", "POST revision.xml"));
  EXPECT_EQ(Checkout(), FilesOf(house_));
}

// Stopping at tag.xml leaves worldconfig.txt and revision.xml on disk only. A download that
// removed whatever the server does not list would destroy them.
TEST_F(SyncJourney, AnUnfinishedUploadNeverDeletesWhatItHadStillToSend) {
  EXPECT_EQ(Upload("tag.xml").end, "");
  const WorldFiles here = FilesOf(house_);
  WorldInstance world = Selected();
  world.lastCommitId = "master";
  GetStore().Set(keys::kCurrentWorld, world);
  EXPECT_EQ(CompareWorld(house_), WorldStatus::LocalBigger);
  EXPECT_EQ(GetStore().Get(keys::kRemoteRevision), 0);

  const SyncOutcome download = Download();
  EXPECT_EQ(download.end, "finished");
  EXPECT_THAT(download.progress, Not(Contains(HasSubstr("删除"))));
  EXPECT_EQ(FilesOf(house_), here);
}

TEST_F(SyncJourney, ARecordFromBeforeTheLastUploadStillServes) {
  ASSERT_EQ(Upload().end, "finished");
  const WorldInstance old = Selected();
  for (int i = 0; i < 2; ++i) {
    Edit();
    // In the first round this record is still current; in the second it is one upload behind. new1
    // was sent in between, and its deletion must reach the repository although the old record
    // knows nothing of it.
    GetStore().Set(keys::kCurrentWorld, old);
    EXPECT_EQ(Upload().end, "finished");
  }
  EXPECT_EQ(Checkout(), FilesOf(house_));
}

TEST_F(SyncJourney, TheUsersReadmeIsNeverLost) {
  PutWorld("house", {{"readme.md", "mine"}});
  platform_->AddFault({.on = {"POST", "/files/"}});
  EXPECT_EQ(Upload().end, "file: a.txt 上传失败");
  EXPECT_EQ(Upload().end, "finished");
  EXPECT_EQ(Checkout()["readme.md"], "mine");
  EXPECT_THAT(FilesOf(house_), Not(Contains(Key("readme.md"))));

  // A README.md that the user's own pattern excludes must be neither overwritten by a generated
  // one nor uploaded.
  PutWorld("house", {{"README.md", "private"}, {".tovignore", "README"}});
  EXPECT_EQ(Upload().end, "finished");
  EXPECT_EQ(ReadFile(house_ + "README.md"), "private");
  EXPECT_THAT(Checkout(), Not(Contains(Key("README.md"))));
}

TEST_F(SyncJourney, AFailedPreviewUploadKeepsTheOldPictures) {
  PutWorld("house", {{"preview.jpg", "first"}});
  ASSERT_EQ(Upload().end, "finished");
  const std::string cover = Project()["world"]["extra"]["coverUrl"].TextOr();
  EXPECT_EQ(platform_.Call("GET", cover.substr(platform_.Url().size())).body, "first");
  EXPECT_EQ(Project()["extra"]["imageUrl"], cover);

  PutWorld("house", {{"preview.jpg", "second"}});
  // Failing to get the token does not fail the upload: it finishes, and both picture fields keep
  // the earlier address.
  platform_->AddFault({.on = {"GET", "/token"}});
  ASSERT_EQ(Upload().end, "finished");
  EXPECT_EQ(Project()["world"]["extra"]["coverUrl"], cover);
  EXPECT_EQ(Project()["extra"]["imageUrl"], cover);
}

TEST_F(SyncJourney, AHomeWorldHasNoParent) {
  PutWorld("ann_main", {{"tag.xml", TagXml("home", 0, R"(world_generator="tamberlynMini")")}});
  SelectWorld("ann_main");
  ASSERT_EQ(Upload().end, "finished");
  EXPECT_EQ(platform_->Requests({"PUT", "/worlds/"}).at(0).Json()["type"], 1);
  EXPECT_EQ(Project()["parentId"], -1);
}

TEST_F(SyncJourney, AMemberUploadsToTheRightOwnerAndAStrangerToNobody) {
  const Account bob = platform_.AddUser("bob");
  platform_.AddUser("cat");
  // Bob becomes a member of two worlds called "house", Cat's and Ann's, so the name alone cannot
  // tell which project his upload belongs to.
  platform_.AddMember(platform_->Publish("cat", "house", {{"revision.xml", "1"}}), bob);
  ASSERT_EQ(Upload().end, "finished");
  const ProjectId project = Selected().wvProjectId;
  platform_.AddMember(project, bob);
  platform_.AddMember(platform_->Publish("cat", "hut", {{"revision.xml", "1"}}), bob);
  WorldInstance row = SelectWorld("house");

  SwitchTo("bob", bob);
  // With its path blank and its status remote, Ann's row looks as it would on a machine that has
  // no copy yet.
  row.worldpath.clear();
  row.status = WorldStatus::JustRemote;
  GetStore().Set(keys::kCurrentWorld, row);
  ASSERT_EQ(Download().end, "finished");
  const std::string copy = Selected().worldpath;
  EXPECT_THAT(copy, testing::EndsWith("/_shared/ann/house/"));
  EXPECT_EQ(Upload().end, "failed: 该项目不属于您，无法上传分享");

  // The same copy that was refused while merely selected is accepted once it has been entered.
  EnterWorld(copy);
  WriteFile(copy + "preview.jpg", "bob's");
  ASSERT_EQ(Upload().end, "finished");
  EXPECT_EQ(LocalService::GetTag(copy)["wvProjectId"], project);
  EXPECT_EQ(Checkout()["preview.jpg"], "bob's");
  EXPECT_NE(Project()["extra"]["imageUrl"].TextOr(), "");

  row = Selected();
  SwitchTo("bob", platform_.AddUser("eve"));
  GetStore().Set(keys::kCurrentWorld, row);
  EXPECT_EQ(Upload().end, "failed: 该项目不属于您，无法上传分享");
  EXPECT_EQ(platform_.Count("POST", "/projects"), 0);
}

// The copy's tag names Cat's project. Whichever way the world gets selected, the upload must be
// refused without creating a new project, and the tag must keep its id.
TEST_F(SyncJourney, AStrangersCopyGetsNoProjectHoweverItWasSelected) {
  const ProjectId project =
      platform_->Publish(platform_.AddUser("cat").username, "hut", {{"revision.xml", "1"}});
  const std::string copy = PutWorld(
      "_shared/cat/hut", {{"tag.xml", TagXml("Hut", project)}, {"worldconfig.txt", "format = 1"}});

  // The list's row names no owner.
  SelectWorld("hut");
  EXPECT_EQ(Upload().end, "failed: 该项目不属于您，无法上传分享");
  // A project with one member does not count as shared.
  AwaitDone([&](auto done) { WevoraServiceWorld::SetWorldInstanceByPid(project, done); });
  EXPECT_EQ(Upload().end, "failed: 该项目不属于您，无法上传分享");

  EXPECT_EQ(LocalService::GetTag(copy)["wvProjectId"], project);
  EXPECT_EQ(platform_.Count("POST", "/projects"), 0);
}

TEST_F(SyncJourney, EachRefusalOfAnUploadHasItsText) {
  // The order counts: failures in creating the project come first, while the world still has none.
  // Each later case lets the upload get past that step.
  const std::pair<Fault, std::string> cases[] = {
      {{.on = {"POST", "/projects"}, .status = 400, .body = R"({"code": 17})"},
       "您创建的托维玛(Tovimar)在线项目数量过多。请删除不需要的项目后再试。"},
      {{.on = {"POST", "/projects"}}, "创建项目失败"},
      {{.on = {"GET", "/tree"}}, "获取列表失败（上传）"},
      {{.on = {"GET", "/commitInfo"}}, "获取COMMIT列表失败"},
      {{.on = {"GET", "/commitInfo"},
        .status = 200,
        .body = R"({"commitId": "1", "message": "a.txt"})"},
       "上一次同步到数据源同步失败，请重新同步世界到数据源"},
      {{.on = {"PUT", "/worlds/"}}, "更新服务器列表失败"}};
  for (const auto& [fault, message] : cases) {
    platform_->AddFault(fault);
    EXPECT_EQ(Upload().end, "failed: " + message);
  }

  // Being signed out ends the upload with its own code instead of a "failed" text.
  AwaitDone([](auto done) { Use<WevoraServiceSession>().Logout(LogoutMode::Normal, done); });
  EXPECT_EQ(Upload().end, "RE-ENTRY");
}

TEST_F(SyncJourney, AFileThatFailsStopsTheUploadWithoutSettingFinish) {
  platform_->AddFault({.on = {"POST", "/files/"}});
  std::string end;
  const auto run = SyncToDataSource::Init([&](const SyncReport& report) {
    // Progress reports are ignored, so a non-empty text means that the run has given its final
    // report.
    if (report.kind != SyncReport::Kind::Progress) end = report.msg;
  });
  ElapseUntil([&] { return !end.empty(); });
  EXPECT_EQ(end, "a.txt 上传失败");
  EXPECT_TRUE(run->HasEnded());
  EXPECT_FALSE(run->IsFinished());
  WaitForNetwork();

  const std::size_t sent = platform_->Requests({"POST", "/files/"}).size();
  // A record without a path is turned down before any file is sent, which the unchanged request
  // count shows.
  WorldInstance pathless = Selected();
  pathless.worldpath.clear();
  GetStore().Set(keys::kCurrentWorld, pathless);
  EXPECT_EQ(Upload().end, "failed: 上传失败，将使用离线模式，原因：上传目录为空");
  EXPECT_EQ(platform_->Requests({"POST", "/files/"}).size(), sent);
}

TEST_F(SyncJourney, AFolderThatCannotBeReadWholeChangesNeitherSide) {
  ASSERT_EQ(Upload().end, "finished");
  TakeWrites();
  // The folder b is replaced by a link to itself outside the world. Treating it as absent would
  // make b/c.bin look deleted, so both directions must stop instead.
  std::filesystem::rename(house_ + "b", machines_ / "b");
  std::filesystem::create_directory_symlink(machines_ / "b", house_ + "b");
  EXPECT_EQ(Upload().end, "failed: 获取列表失败（上传）");
  EXPECT_EQ(Download().end, "failed: 获取列表失败（下载）");

  std::filesystem::remove_all(house_);
  EXPECT_EQ(Upload().end, "failed: 上传失败，将使用离线模式，原因：上传目录为空");
  EXPECT_THAT(TakeWrites(), IsEmpty());
}

TEST_F(SyncJourney, EachRefusalOfADownloadHasItsText) {
  EXPECT_EQ(Download().end, "failed: commitId不存在");
  ASSERT_EQ(Upload().end, "finished");
  const auto downloadWith = [this](Fault fault) {
    platform_->AddFault(std::move(fault));
    return Download().end;
  };
  EXPECT_EQ(downloadWith({.on = {"GET", "/tree"}}), "failed: 获取列表失败（下载）");
  // A missing tree has a result of its own, apart from the general failure to list files.
  EXPECT_EQ(downloadWith({.on = {"GET", "/tree"}, .status = 404}), "NEWWORLD");

  // Content is on offer for the path that leads out of the world, so the check below would notice
  // if it were written.
  platform_->AddFault({.on = {"GET", "/raw"}, .status = 200, .body = "evil"});
  EXPECT_EQ(downloadWith({.on = {"GET", "/tree"},
                          .status = 200,
                          .body = R"([{"isBlob": true, "path": "../x", "id": "1"}])"}),
            "file: 同步失败，原因： ../x 下载失败");
  EXPECT_FALSE(fs::Exists(house_ + "../x"));

  // A folder now stands where the file a.txt should go, so the download cannot write it and must
  // name it in the error.
  std::filesystem::remove(house_ + "a.txt");
  WriteFile(house_ + "a.txt/in the way", "x");
  EXPECT_EQ(Download().end, "file: 同步失败，原因： a.txt 下载失败");

  GetStore().Set(keys::kCurrentWorld, {.foldername = "..", .lastCommitId = "master"});
  EXPECT_EQ(Download().end, "failed: 下载失败，原因：下载目录为空");
}

TEST_F(SyncJourney, ACancelledDownloadNeverComparesAsEqual) {
  const WorldFiles before = FilesOf(house_);
  Edit();
  PutWorld("house", {{"z", "last"}});
  ASSERT_EQ(Upload().end, "finished");
  // The server holds revision 4 and this folder goes back to 3. Stopping at worldconfig.txt leaves
  // that file updated but z still old; since revision.xml has not been replaced either, the
  // comparison is 3 against 4 and the remote side stays ahead.
  PutWorld("house", {{"revision.xml", "3"}, {"z", "old"}, {"worldconfig.txt", "old"}});

  EXPECT_EQ(Download("worldconfig.txt").end, "");
  EXPECT_EQ(ReadFile(house_ + "worldconfig.txt"), before.at("worldconfig.txt"));
  EXPECT_EQ(ReadFile(house_ + "z"), "old");
  EXPECT_EQ(CompareWorld(house_), WorldStatus::RemoteBigger);
}

TEST_F(SyncJourney, ABadArchiveWritesNothingAndIsNotServedAgain) {
  ASSERT_EQ(Upload().end, "finished");
  SwitchTo("laptop", ann_);
  const std::string copy = SelectWorld("house").worldpath;
  // Stands for the remains of an earlier unpacking, which must not end up in the world.
  WriteFile(environment_.dataFolder / "temp/world_temp_download/left/over", "x");

  // The shapes are an entry that leaves its folder, a file without a top folder, two top folders,
  // and nothing but an empty file. None may create the world's folder, and "../x" must not appear
  // beside the unpacking folder.
  for (const WorldFiles& entries : {WorldFiles{{"w/a", "1"}, {"../x", "2"}},
                                    {{"a", "1"}},
                                    {{"v/a", "1"}, {"w/a", "1"}},
                                    {{"w/empty", ""}}}) {
    zip::Writer archive;
    for (const auto& [name, content] : entries) archive.Add(name, content);
    platform_->AddFault({.on = {"GET", ".zip"}, .status = 200, .body = *archive.ToBytes()});
    EXPECT_EQ(Download().end, "file: 同步失败，原因： house 下载失败");
    EXPECT_FALSE(fs::Exists(copy));
    EXPECT_FALSE(fs::Exists("temp/x"));
  }

  // With no archive to be had, the download still finishes and brings the same files.
  platform_->AddFault({.on = {"GET", ".zip"}, .status = 404});
  EXPECT_EQ(Download().end, "finished");
  EXPECT_EQ(platform_.Count("GET", "/download?ref="), 1);
  EXPECT_EQ(FilesOf(copy), FilesOf(house_));
}

TEST_F(SyncJourney, AnArchiveOverwritesFilesOnlyAfterABackup) {
  ASSERT_EQ(Upload().end, "finished");
  SwitchTo("laptop", ann_);
  SelectWorld("house");
  // The file is written after the world was selected and differs from the server's "one", so the
  // archive is about to replace content that exists nowhere else.
  const std::string copy = PutWorld("house", {{"a.txt", "precious"}});
  ASSERT_EQ(Download().end, "finished");
  EXPECT_EQ(ReadFile(copy + "a.txt"), "one");
  const auto backup = zip::Reader::Open(LocalService::Find(host::kBackupsFolder).at(0).path);
  EXPECT_EQ(*backup->Read("house/a.txt"), "precious");
}

class FailingRequestJourney : public SyncJourney, public testing::WithParamInterface<Fault::Kind> {
 protected:
  /// Runs a sync in which only the request with this number, counted from 0, goes wrong. Absent
  /// when it makes fewer.
  std::optional<std::string> SyncFailingAt(int request, SyncOutcome (*sync)(std::string_view)) {
    // The log is emptied first so that its length counts this sync alone. Faults are cleared
    // afterwards, or one that was never reached would hit the caller's retry.
    platform_->ClearRequests();
    platform_->AddFault({.kind = GetParam(), .skip = request});
    const std::string end = sync({}).end;
    platform_->ClearFaults();
    // With request 5, a sync that made five requests, 0 to 4, never met the fault and yields
    // nothing, which ends the caller's loop. Six or more yield its final report.
    return std::ssize(platform_->Requests()) > request ? std::optional(end) : std::nullopt;
  }
};

TEST_P(FailingRequestJourney, EveryUploadEndsWithAReportAndCanBeRetried) {
  PutWorld("house", {{"preview.jpg", "picture"}});
  ASSERT_EQ(Upload().end, "finished");
  int request = 0;
  for (;; ++request) {
    SCOPED_TRACE(request);
    // A new edit each round makes sure that the upload has something to send, change and delete.
    Edit();
    const auto end = SyncFailingAt(request, Upload);
    if (!end) break;
    if (end != "finished") {
      // A failed upload may compare as equal only if everything did arrive, for instance when just
      // an answer was lost.
      if (CompareWorld(house_) == WorldStatus::Equal) {
        EXPECT_EQ(Checkout(), FilesOf(house_));
      }
      // This fault cost the user the session, so the retry needs a new sign-in.
      if (end == "RE-ENTRY") SignIn(ann_);
      ASSERT_EQ(Upload().end, "finished") << "after " << *end;
    }
    ASSERT_EQ(Checkout(), FilesOf(house_));
    ASSERT_EQ(CompareWorld(house_), WorldStatus::Equal);
  }
  // Guards against a loop that ends early and so tests next to nothing.
  EXPECT_GT(request, 15);
}

TEST_P(FailingRequestJourney, EveryDownloadEndsWithAReportAndCanBeRetried) {
  ASSERT_EQ(Upload().end, "finished");
  const WorldFiles before = FilesOf(house_);
  Edit();
  ASSERT_EQ(Upload().end, "finished");
  const WorldFiles after = FilesOf(house_);

  // Starting from the old files exercises the update file by file; starting from nothing exercises
  // the archive.
  for (const WorldFiles& start : {before, WorldFiles()}) {
    int request = 0;
    for (;; ++request) {
      SCOPED_TRACE(request);
      // A machine of its own, so that no archive comes from the cache.
      SwitchTo(fmt::format("{}-{}", start.size(), request), ann_);
      const std::string copy = PutWorld("house", start);
      SelectWorld("house");
      const auto end = SyncFailingAt(request, Download);
      if (!end) break;
      if (end != "finished") {
        // Whatever is on disk after a failure must be a complete old or a complete new file, never
        // a part of one.
        for (const auto& file : FilesOf(copy)) {
          EXPECT_TRUE(testing::Value(before, Contains(file)) ||
                      testing::Value(after, Contains(file)))
              << file.first;
        }
        EXPECT_NE(CompareWorld(copy), WorldStatus::Equal);
        ASSERT_EQ(Download().end, "finished") << "after " << *end;
      }
      ASSERT_EQ(FilesOf(copy), after);
    }
    // The archive route needs fewer requests than the update, hence the lower bound for an empty
    // start.
    EXPECT_GE(request, start.empty() ? 2 : 4);
  }
}

// Both tests run once for each of the four kinds of fault, eight runs in all.
INSTANTIATE_TEST_SUITE_P(Faults, FailingRequestJourney,
                         testing::Values(Fault::Kind::Status, Fault::Kind::Drop,
                                         Fault::Kind::LoseAnswer, Fault::Kind::ShortBody));

}  // namespace
}  // namespace tovimar::vudod
