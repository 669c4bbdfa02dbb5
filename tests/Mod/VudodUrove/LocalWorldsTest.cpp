/*
 * Checks how worlds on disk are listed, hashed, packed, backed up and tagged, how the world list
 * merges them with the platform's projects, and what entering a world does to its record, its tag
 * and its lock. PutWorld and Copy write real folders, and a test platform answers the requests and
 * can be told to fail, hold answers or go down. Callbacks are turned into plain results by Await,
 * so a test reads from top to bottom. The entry tests share one published project at revision 7,
 * while the local copies are at revision 8.
 */
#include "Mod/VudodUrove/service/LocalService.h"
#include "Mod/VudodUrove/service/LocalService/LocalServiceWorld.h"
#include "Mod/VudodUrove/service/LocalService/WorldBackups.h"
#include "Mod/VudodUrove/service/SyncService/Compare.h"
#include "Mod/VudodUrove/service/SyncService/IgnoreFile.h"
#include "Mod/VudodUrove/service/WevoraService/WorldLocks.h"
#include "engine/fs/Zip.h"
#include "host/core/Filters.h"
#include "host/world/Game.h"
#include "host/world/InternetLoadWorld.h"
#include "host/world/WorldCommon.h"
#include "host/world/WorldPaths.h"
#include "host/world/WorldRevision.h"
#include "tests/support/vudod/Syncing.h"
#include "tests/support/vudod/VudodTest.h"

namespace tovimar::vudod {
namespace {

using namespace test;
using testing::ElementsAre;
using namespace std::string_literals;
using local::WorldFiles;
using testing::UnorderedElementsAre;

// `field` is a pointer to a data member, such as &LocalFile::sha1. The decay turns the reference
// that `.*` yields into a type a vector can hold.
template <typename Rows, typename Field>
auto Column(const Rows& rows, Field field) {
  std::vector<std::decay_t<decltype(rows.front().*field)>> column;
  for (const auto& row : rows) column.push_back(row.*field);
  return column;
}

WorldList Refresh(StatusFilter filter = StatusFilter::All) {
  return Await<WorldList>([&](auto done) { Compare::RefreshWorldList(done, filter); });
}

class LocalFilesTest : public VudodTest {};

TEST_F(LocalFilesTest, ListsFilesAsTheRepositoryHoldsThem) {
  // Line endings change to "\n" in text files alone. "A.TXT" and "x.txt&" don't have a known
  // extension, as case counts, and "zipped.xml" begins with "PK", so all three keep their bytes. A
  // lone "\r" stays. The empty file and the .bak file are left out of the list.
  const std::string world = PutWorld("w", {{"a.txt", "x\r\ny\r"},
                                           {"A.TXT", "x\r\ny"},
                                           {"d/b.xml", "<a/>\r\n"},
                                           {"d/zipped.xml", "PK\r\n"},
                                           {"e", ""},
                                           {"save.bak", "old"},
                                           {"x.txt&", "\r\n"}});

  const FileList list = LocalService::LoadFiles(world);
  EXPECT_FALSE(list.incomplete);
  EXPECT_THAT(Column(list.files, &LocalFile::filename),
              ElementsAre("A.TXT", "a.txt", "d/b.xml", "d/zipped.xml", "x.txt&"));
  EXPECT_THAT(Column(list.files, &LocalFile::file_content_t),
              ElementsAre("x\r\ny", "x\ny\r", "<a/>\n", "PK\r\n", "\r\n"));
  // Sizes are those after the conversion: "x\r\ny\r" has 5 bytes on disk and 4 here.
  EXPECT_THAT(Column(list.files, &LocalFile::filesize), ElementsAre(4, 4, 5, 4, 2));
  // The world's size counts the bytes on disk, the .bak file included: 5 + 4 + 6 + 4 + 0 + 3 + 2 =
  // 24.
  EXPECT_EQ(LocalService::GetWorldSize(world), 24);

  // With both flags set the filter also lists folders, with size 0, and empty files. It gives
  // sizes as on disk, so "d/b.xml" has 6 bytes, not 5.
  const Value names = host::ApplyFilters("service.local_service.load_files", {world, true, true});
  EXPECT_EQ(names.At(2), Value(Record{{"filename", "d"}, {"filesize", 0}}));
  EXPECT_EQ(
      names.At(3),
      Value(Record{{"filename", "d/b.xml"}, {"file_path", world + "d/b.xml"}, {"filesize", 6}}));
  EXPECT_EQ(names.At(5)["filename"], "e");
  EXPECT_EQ(host::ApplyFilters("service.local_service.load_files", {""}), Value(List()));
}

// A sync lists a world without holding its bytes; what it sends later must be what it hashed.
TEST_F(LocalFilesTest, HashesWithoutKeepingAndReadsTheSameAgain) {
  std::string large(300'000, '\0');
  // The bytes repeat every 251, which doesn't divide a block size that is a power of two, so a
  // block that was swapped or read twice would change the hash.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7919 % 251);
  const std::string world =
      PutWorld("w", {{"a.txt", "x\r\ny"}, {"d/b.xml", "PK\r\n"}, {"big.region", large}});

  const FileList kept = LocalService::LoadFiles(world);
  const FileList hashed = LocalService::LoadFiles(world, {.keepContent = false});
  // Equal hashes and sizes mean that the line endings are converted on the way even when no
  // content is kept; "x\r\ny" has 3 bytes in both lists.
  EXPECT_EQ(Column(hashed.files, &LocalFile::sha1), Column(kept.files, &LocalFile::sha1));
  EXPECT_EQ(Column(hashed.files, &LocalFile::filesize), Column(kept.files, &LocalFile::filesize));
  ASSERT_THAT(Column(hashed.files, &LocalFile::filename),
              ElementsAre("a.txt", "big.region", "d/b.xml"));
  EXPECT_EQ(hashed.files[1].sha1, LocalService::GitBlobId(large));
  for (std::size_t i = 0; i < hashed.files.size(); ++i) {
    EXPECT_FALSE(hashed.files[i].file_content_t);
    EXPECT_EQ(LocalService::ContentOf(hashed.files[i]).ValueOr({}), *kept.files[i].file_content_t);
  }

  // A file that vanished after the listing must give a failure, not an empty content that could be
  // sent in its place.
  std::filesystem::remove(world + "big.region");
  EXPECT_FALSE(LocalService::ContentOf(hashed.files[1]));
}

TEST_F(LocalFilesTest, SaysWhenTheListIsIncomplete) {
  const std::string world = PutWorld("w", {{"first", "x"}});
  // Together with "first" this makes one file more than the limit. Hard links avoid writing the
  // content that many times.
  for (std::size_t i = 0; i < LocalService::kMaxFilesNum; ++i) {
    std::filesystem::create_hard_link(world + "first", world + std::to_string(i));
  }
  const FileList list = LocalService::LoadFiles(world, {.content = false});
  EXPECT_EQ(list.files.size(), LocalService::kMaxFilesNum);
  EXPECT_TRUE(list.incomplete);
  // Packing an incomplete list would produce an archive that lacks files without saying so, so it
  // is refused.
  EXPECT_FALSE(LocalService::MoveFolderToZipThread(world, "w.zip"));

  ASSERT_TRUE(LocalService::Delete(world, "first"));
  const FileList whole = LocalService::LoadFiles(world);
  EXPECT_FALSE(whole.incomplete);
  EXPECT_EQ(std::ranges::count(whole.files, LocalService::GitBlobId("x"), &LocalFile::sha1),
            LocalService::kMaxFilesNum);

  // The name is removed before it is written again. All the names are links to one file, so
  // writing through this one would change the content of the others.
  std::filesystem::remove(world + "5");
  WriteFile(world + "5", "");
  // Growing the file sets its size to one byte over the reading limit without writing those bytes.
  // The file is then left out, and the list says it is incomplete.
  std::filesystem::resize_file(world + "5", fs::kMaxReadBytes + 1);
  const FileList withUnreadable = LocalService::LoadFiles(world);
  EXPECT_TRUE(withUnreadable.incomplete);
  EXPECT_EQ(withUnreadable.files.size(), LocalService::kMaxFilesNum - 1);
}

TEST_F(LocalFilesTest, WritesAndDeletesOnlyInsideTheWorld) {
  const std::string other = PutWorld("other", {{"a", "mine"}});
  const std::string world = PutWorld("w", {{"a", "1"}});
  // The ways out are a parent folder with either kind of slash and an absolute path. An empty path
  // names the world's folder itself and is refused as well.
  for (const std::string& path : {"../other/a"s, "..\\other\\a"s, other + "a", ""s}) {
    EXPECT_FALSE(LocalService::Write(world, path, "theirs")) << path;
    EXPECT_FALSE(LocalService::Delete(world, path)) << path;
  }
  EXPECT_EQ(ReadFile(other + "a"), "mine");
}

TEST_F(LocalFilesTest, PacksAndUnpacksInWorkers) {
  // The nested revision.xml is a decoy: the archive's revision must be 12, from the file in its
  // top folder. The lone "\r\n" shows that packing doesn't convert line endings.
  const WorldFiles packed{{"w/revision.xml", "12"},
                          {"w/a/revision.xml", "1"},
                          {"w/worldconfig.txt", "\r\n"},
                          {"w/房子", "x"}};
  const std::string folder = PutWorld("in", packed);
  // Neither an empty file nor a .bak file may reach the archive, so they are kept out of `packed`,
  // which the unpacked folder is compared with.
  PutWorld("in", {{"w/empty", ""}, {"w/x.bak", "x"}});
  // Both filters take the folder, the archive and a callback in this order. The wait ends when the
  // callback runs, so the result can be checked afterwards.
  const auto move = [](const char* filter, const std::string& root) {
    AwaitDone([&](auto done) {
      host::ApplyFilters(filter, {root, "w.zip", MakeFunction([done] { done(); })});
    });
  };

  move("service.local_service.move_folder_to_zip", folder);
  EXPECT_TRUE(LocalService::IsZip("w.zip"));
  EXPECT_FALSE(LocalService::IsZip(folder));
  EXPECT_EQ(LocalService::GetZipRevision("w.zip"), 12);
  EXPECT_EQ(LocalService::GetZipRevision("missing.zip"), 0);
  EXPECT_TRUE(LocalService::IsFileExistInZip("w.zip", ":worldconfig.txt"));
  EXPECT_FALSE(LocalService::IsFileExistInZip("w.zip", ":x.bak"));

  move("service.local_service.move_zip_to_folder", "out/");
  EXPECT_EQ(FilesOf(data_ / "out"), packed);
}

TEST_F(LocalFilesTest, ABackupIsFoundByItsFolderAndPutBackWhole) {
  const std::string house =
      PutWorld("house", {{"tag.xml", TagXml("House")}, {"a.txt", "old"}, {"revision.xml", "3"}});
  host::WorldRevision revision(house);
  revision.Checkout();
  const fs::Path backup = *revision.Backup();
  // Names that come close to a backup of "house": one without a proper time, one of the world
  // "house_main", one of "housex", and one with the wrong extension. A search by prefix alone
  // would take some of them.
  for (const char* other : {"house_r2_garbage.zip", "house_main_r1_20240101-000000.zip",
                            "housex_r1_20240101-000000.zip", "house_r1_20240101-000000.txt"}) {
    ASSERT_TRUE(fs::WriteFile(fs::Resolve(host::kBackupsFolder) / other, "PK"));
  }
  // Writing over the folder leaves tag.xml as it was, so the world now has a changed file, an
  // added one and a higher revision than its backup.
  PutWorld("house", {{"a.txt", "new"}, {"b.txt", "added"}, {"revision.xml", "5"}});

  const auto found = WorldBackups::Find("house");
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found[0].archive, backup);
  EXPECT_EQ(found[0].revision, 3);

  const auto kept = WorldBackups::Restore(backup, house);
  ASSERT_TRUE(kept) << kept.Message();
  // The added file is gone, and the revision is 6: one above the 5 that was replaced, not the
  // backup's 3, so the restored world counts as newer.
  EXPECT_EQ(FilesOf(house),
            (WorldFiles{{"tag.xml", TagXml("House")}, {"a.txt", "old"}, {"revision.xml", "6"}}));
  // Restore returns the archive it made of the replaced state, so nothing that was in the folder
  // is lost.
  EXPECT_EQ(*zip::Reader::Open(**kept)->Read("house/b.txt"), "added");

  zip::Writer noWorld;
  noWorld.Add("house/a.txt", "lost");
  ASSERT_TRUE(noWorld.Save(fs::Resolve(host::kBackupsFolder) / "house_r9_20240101-000000.zip"));
  // This archive has neither a tag nor a world configuration. It is refused before the folder is
  // touched, as the old content below shows.
  EXPECT_FALSE(WorldBackups::Restore(
      fs::Resolve(host::kBackupsFolder) / "house_r9_20240101-000000.zip", house));
  EXPECT_EQ(ReadFile(house + "a.txt"), "old");
}

TEST_F(LocalFilesTest, ClearsOnlyTheDownloadedWorlds) {
  const std::string kept = PutWorld("w", {{"a", "1"}});
  const std::string downloads = PutWorld("userworlds", {{"a.zip", "PK"}, {"b/tag.xml", "x"}});
  LocalService::ClearUserWorlds();
  // The folder itself has to remain, since is_empty throws for a path that doesn't exist.
  EXPECT_TRUE(std::filesystem::is_empty(downloads));
  EXPECT_EQ(FilesOf(kept).size(), 1);
}

TEST_F(LocalFilesTest, IgnoreLinesArePatterns) {
  // Lines are patterns, not globs, so "*.log" matches nothing here. A plain "log" hits
  // "catalog.txt" too, while "%.log$" and "^temp/" are tied to the end and the start. Blank lines
  // are skipped, as an empty pattern would match all names. The malformed "[1" still removes
  // "a[1", so it is taken as plain text.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"", {"a.log", "a[1", "catalog.txt", "temp/x", "x/temp/y"}},
      {"*.log", {"a.log", "a[1", "catalog.txt", "temp/x", "x/temp/y"}},
      {".log\r\nlog\n\n", {"a[1", "temp/x", "x/temp/y"}},
      {"%.log$\n^temp/", {"a[1", "catalog.txt", "x/temp/y"}},
      {"[1\n%\ntemp", {"a.log", "catalog.txt"}}};
  for (const auto& [lines, kept] : cases) {
    std::vector<LocalFile> files{{"a.log"}, {"a[1"}, {"catalog.txt"}, {"temp/x"}, {"x/temp/y"}};
    IgnoreFiles(PutWorld("w", {{".tovignore", lines}}), files);
    EXPECT_EQ(Column(files, &LocalFile::filename), kept) << lines;
  }
}

TEST_F(LocalFilesTest, TheModsTagAttributesHaveTypes) {
  const std::string world = PutWorld(
      "unshared",
      {{"revision.xml", "4"},
       {"tag.xml",
        TagXml("House", 7,
               R"(parentProjectId="abc" communityWorld="true" fromProjects="12,34,56,")")}});
  // A number that can't be read becomes 0, and a missing text attribute an empty one.
  Record tag = LocalService::GetTag(world);
  EXPECT_EQ(tag["wvProjectId"], 7);
  EXPECT_EQ(tag["parentProjectId"], 0);
  EXPECT_EQ(tag["redirectLoadWorld"], "");

  const auto record = LocalServiceWorld::SetWorldInstanceByFoldername("unshared");
  // Of the list "12,34,56," the last project counts, and the final comma adds none. The folder
  // "unshared" isn't taken for a shared one.
  EXPECT_EQ(record, GenerateLocalWorldInstance({.text = "House",
                                                .foldername = "unshared",
                                                .name = "House",
                                                .revision = 4,
                                                .modifyTime = 0,
                                                .worldpath = world,
                                                .wvProjectId = 7,
                                                .fromProjectId = 56,
                                                .IsFolder = true,
                                                .communityWorld = true}));
  EXPECT_EQ(GetStore().Get(keys::kCurrentWorld), record);
  EXPECT_FALSE(LocalServiceWorld::SetWorldInstanceByFoldername("../x"));

  // The tag is written anew, not merged: attributes that aren't passed fall back to their
  // defaults, so project 7 becomes 0.
  ASSERT_TRUE(LocalService::SetTag(world, {{"name", "Hut"}}));
  EXPECT_THAT(ReadFile(world + "tag.xml"),
              testing::AllOf(testing::HasSubstr(R"(wvProjectId="0")"),
                             testing::HasSubstr(R"(communityWorld="false")"),
                             testing::HasSubstr(LocalService::GetClientVersion())));
}

class WorldListTest : public VudodTest {};

TEST_F(WorldListTest, ShowsOwnAndSharedWorldsButNoForeignHomes) {
  for (const char* name : {"ann_main", "bob_main", "garden", "_shared/ann/own"})
    PutWorld(name, {{"tag.xml", TagXml(name)}});
  const std::string owner = R"({"username": "bob"})";
  PutWorld("_shared/bob/same", {{"tag.xml", TagXml("same")}, {"mod/VudodUrove.json", owner}});
  PutWorld("_shared/bob/other", {{"tag.xml", TagXml("Fort")}, {"mod/VudodUrove.json", owner}});
  PutWorld("_shared/bob", {{"bare/worldconfig.txt", "x"}, {"none/a.txt", "x"}});
  PutWorld(".", {{"island.zip", "PK"}});

  // Signed out, both "_main" worlds are hidden. Once ann signs in, her home appears and bob's
  // stays hidden, and her own copy in the shared folder goes. "none" is missing in both lists,
  // because it has neither a tag nor a worldconfig.txt.
  EXPECT_THAT(Column(Refresh(), &WorldInstance::foldername),
              UnorderedElementsAre("garden", "island", "own", "same", "other", "bare"));
  SignUp("ann");
  // A shared world is shown with its owner, and its folder is added when the name differs:
  // "bob/same", but "bob/Fort(other)".
  EXPECT_THAT(
      Column(Refresh(), &WorldInstance::text),
      UnorderedElementsAre("ann_main", "garden", "island", "bob/same", "bob/Fort(other)", "bare"));

  // Indexes count from 1, so 0 and 7 select nothing in a list of six. The two flags ask for a
  // shared world and for an archive; a name alone isn't enough to find either.
  const auto index = Compare::GetWorldIndexByFoldername("same", true, false);
  ASSERT_TRUE(index);
  EXPECT_THAT(Compare::GetSelectedWorld(*index)->worldpath,
              testing::EndsWith("/_shared/bob/same/"));
  EXPECT_EQ(Use<host::InternetLoadWorld>().GetRows().at(*index - 1)["foldername"], "same");
  EXPECT_FALSE(Compare::GetWorldIndexByFoldername("same", false, false));
  EXPECT_TRUE(Compare::GetWorldIndexByFoldername("island", false, true));
  EXPECT_FALSE(Compare::GetSelectedWorld(0));
  EXPECT_FALSE(Compare::GetSelectedWorld(7));
}

TEST_F(WorldListTest, HasEveryStatusAndNarrowsByStatusAndSearch) {
  SignUp("ann");
  // The platform holds revision 7 for these, so local revisions 7, 8 and 6 give the three outcomes
  // of a comparison.
  for (const auto& [name, revision] : {std::pair{"Equal", "7"}, {"newer", "8"}, {"older", "6"}}) {
    const auto id = platform_->Publish("ann", name, {{"revision.xml", "7"}});
    PutWorld(name, {{"tag.xml", TagXml(name, id)}, {"revision.xml", revision}});
  }
  const auto remoteId = platform_->Publish("ann", "remote", {{"revision.xml", "7"}});
  PutWorld("local", {{"tag.xml", TagXml("local")}});
  const auto names = [](StatusFilter filter = StatusFilter::All) {
    return Column(Refresh(filter), &WorldInstance::foldername);
  };

  using enum WorldStatus;
  for (const auto& [name, status] : {std::pair{"Equal", Equal},
                                     {"newer", LocalBigger},
                                     {"older", RemoteBigger},
                                     {"remote", JustRemote}}) {
    const WorldInstance row = SelectWorld(name);
    EXPECT_EQ(row.status, status) << name;
    EXPECT_EQ(CompareWorld(row.worldpath), status) << name;
  }
  EXPECT_EQ(CompareWorld(SelectWorld("local").worldpath), JustLocal);

  EXPECT_THAT(names(StatusFilter::Local), UnorderedElementsAre("Equal", "newer", "older", "local"));
  EXPECT_THAT(names(StatusFilter::Online),
              UnorderedElementsAre("Equal", "newer", "older", "remote"));
  // The search ignores case and is a pattern, in which "." stands for the "u" of "Equal". It also
  // looks at project ids. A malformed pattern finds nothing instead of failing.
  const std::pair<std::string, std::vector<std::string>> searches[] = {
      {"eQ.AL", {"Equal"}}, {std::to_string(remoteId), {"remote"}}, {"[", {}}};
  for (const auto& [search, found] : searches) {
    GetStore().Set(keys::kSearchText, search);
    EXPECT_EQ(names(), found) << search;
  }
  // The text search has to go first, or both filters would apply and "older" would be missing.
  GetStore().Remove(keys::kSearchText);
  GetStore().Set(keys::kSearchFolderName, "older");
  EXPECT_THAT(names(), ElementsAre("older"));
}

TEST_F(WorldListTest, SortsNewestFirstAndStably) {
  WorldList worlds{{.text = "a", .modifyTime = 5},
                   {.text = "b"},
                   {.text = "c", .modifyTime = 9},
                   {.text = "d", .modifyTime = 5}};
  Compare::SortWorldList(worlds);
  // "a" and "d" have the same time and keep their order; "b" has no time and comes last.
  EXPECT_THAT(Column(worlds, &WorldInstance::text), ElementsAre("c", "a", "d", "b"));
}

class CompareTest : public VudodTest {
 protected:
  void SetUp() override {
    VudodTest::SetUp();
    ann_ = SignUp("ann");
    project_ = platform_->Publish("ann", "house", {{"revision.xml", "7"}});
  }

  /// A copy of ann's project in that folder.
  std::string Copy(const std::string& folder) {
    return PutWorld(folder, {{"worldconfig.txt", "format = 1"},
                             {"revision.xml", "8"},
                             {"tag.xml", TagXml("House", project_, R"(fromProjects="12,34,56")")}});
  }
  // Enters the world and returns its record once loading is finished. It also checks that the
  // current world and the entered one are the same record, which has to hold after an entry.
  static WorldInstance Enter(const std::string& path) {
    EnterWorld(path);
    EXPECT_TRUE(GetStore().GetOr(keys::kLoadWorldFinish));
    EXPECT_EQ(GetStore().Get(keys::kCurrentWorld), GetStore().Get(keys::kCurrentEnterWorld));
    return GetStore().GetOr(keys::kCurrentEnterWorld);
  }
  static bool IsReadOnly() { return Use<host::WorldCommon>().IsReadOnly(); }

  Account ann_;
  ProjectId project_ = 0;
};

TEST_F(CompareTest, OnlyNotFoundCountsAsNothingUploaded) {
  const std::string world = Copy("house");
  for (const char* request : {"/detail", "/raw"}) {
    for (const int status : {401, 404, 500, 502}) {
      platform_->AddFault(
          {.on = {"GET", request}, .status = status, .times = local::Fault::kAlways});
      // A 404 means that nothing was uploaded, so local revision 8 is the newer one. With other
      // errors the online state is unknown, so there is neither a status nor a revision.
      EXPECT_EQ(CompareWorld(world),
                status == 404 ? std::optional(WorldStatus::LocalBigger) : std::nullopt)
          << request << status;
      EXPECT_EQ(GetStore().Get(keys::kCurrentRevision), status == 404 ? 8 : 0);
      platform_->ClearFaults();
    }
  }
}

TEST_F(CompareTest, ARefusedRequestLeavesTheRunningOneAlone) {
  List answers;
  const Value record = MakeFunction([&](Args args) { answers.push_back(args.ToList()); });
  host::ApplyFilters("compare_init", {Copy("house"), record});
  // A comparison is already running, so Init refuses and must not call back. InitWhenFree waits
  // for its turn instead, which is why its answer comes second.
  EXPECT_FALSE(Use<Compare>().Init("nowhere/", [](auto) { ADD_FAILURE(); }));
  Use<Compare>().InitWhenFree("nowhere/", [&](auto status) { answers.push_back(ToValue(status)); });
  WaitForNetwork();
  EXPECT_THAT(answers, ElementsAre(List{"LOCALBIGGER", 4}, 2));
  EXPECT_TRUE(Use<Compare>().IsCompareFinish());
}

TEST_F(CompareTest, TheOwnersWorldIsEnteredWithItsOnlineFacts) {
  const WorldInstance world = Enter(Copy("house"));
  EXPECT_EQ(world.status, WorldStatus::LocalBigger);
  // The record carries the online revision; the local one is 8.
  EXPECT_EQ(world.revision, 7);
  EXPECT_EQ(world.user.id, ann_.id);
  EXPECT_THAT(world.members, ElementsAre("ann"));
  EXPECT_THAT(world.lastCommitId, testing::Optional(testing::SizeIs(40)));
  EXPECT_EQ(GetStore().Get(keys::kRemoteRevision), 7);
  EXPECT_FALSE(IsReadOnly());
  EXPECT_EQ(platform_.Count("POST", "/worldlocks"), 0);
}

TEST_F(CompareTest, AStrangersCopyLosesItsProjectButNotForWantOfAnAnswer) {
  SignUp("bob");
  // The first entry gets no usable details, which doesn't prove that the project is someone
  // else's, so the link to it stays. The second entry learns that bob isn't a member and drops it.
  platform_->AddFault({.on = {"GET", "/detail"}});
  EXPECT_EQ(Enter(Copy("unshared")).wvProjectId, project_);
  EXPECT_EQ(Use<host::WorldCommon>().GetWorldTag("wvProjectId"), project_);

  EXPECT_EQ(Enter(Copy("copy")).wvProjectId, 0);
  EXPECT_TRUE(Use<host::WorldCommon>().GetWorldTag("wvProjectId").IsNil());
  EXPECT_FALSE(IsReadOnly());
}

TEST_F(CompareTest, ASignOutDuringTheEntryLeavesTheWorldItsProject) {
  Enter(Copy("house"));
  AwaitDone([](auto done) {
    Compare::GetCurrentWorldInfo(done);
    // The session ends while the request for the world's details is under way. The answer then
    // says nothing about ownership, so the tag must keep its project.
    Use<WevoraServiceSession>().Logout(LogoutMode::KickOut);
  });
  EXPECT_EQ(Use<host::WorldCommon>().GetWorldTag("wvProjectId"), project_);
}

TEST_F(CompareTest, OnlyAMemberEditsASharedWorldAndHoldsItsLock) {
  const Account bob = platform_.AddUser("bob");
  platform_.AddMember(project_, bob);
  const std::string path = Copy("_shared/ann/house");

  SignUp("eve");
  // Eve isn't a member, so she gets the world read-only and no lock is asked for.
  EXPECT_TRUE(Enter(path).shared);
  EXPECT_TRUE(IsReadOnly());
  EXPECT_EQ(platform_.Count("POST", "/worldlocks"), 0);

  Use<host::Game>().Exit();
  SignIn(bob);
  EXPECT_THAT(Enter(path).members, UnorderedElementsAre("ann", "bob"));
  EXPECT_FALSE(IsReadOnly());
  Elapse(35s);
  // One lock is taken on entry and one renewal falls within the 35 seconds. After unlocking, the
  // count must stay at 2, as a further renewal would take the world again.
  EXPECT_EQ(platform_.Count("POST", "/worldlocks"), 2);

  SignIn(bob);
  EXPECT_TRUE(Await<bool>([](auto done) { Use<WorldLocks>().UnlockWorld(done); }));
  Elapse(5s);
  EXPECT_EQ(platform_.Count("POST", "/worldlocks"), 2);
}

TEST_F(CompareTest, SignedOutOnlyTheSharedFolderIsReadOnly) {
  AwaitDone([](auto done) { Use<WevoraServiceSession>().Logout(LogoutMode::Normal, done); });
  Enter(Copy("_shared/bob/house"));
  EXPECT_TRUE(IsReadOnly());
  // The folder's name merely contains "shared", so the world stays editable. Without a session
  // there is nothing to compare with and the status is empty.
  EXPECT_FALSE(Enter(Copy("shared things")).status);
  EXPECT_FALSE(IsReadOnly());

  // Signing in while a world is open compares it at once, without a new entry.
  SignIn(ann_);
  EXPECT_EQ(GetStore().GetOr(keys::kCurrentEnterWorld).status, WorldStatus::LocalBigger);
}

TEST_F(CompareTest, AReadOnlyWorldIsDescribedWithOrWithoutThePlatform) {
  GetStore().Set(keys::kReadOnly, true);
  WorldInstance world = Enter(Copy("house"));
  EXPECT_TRUE(IsReadOnly());
  // The request for read-only is used up by the entry, so it has to be set again before the next
  // one.
  EXPECT_FALSE(GetStore().Get(keys::kReadOnly));
  // A read-only entry reports Equal, although the local revision is 8 and the online one 7.
  EXPECT_EQ(world.status, WorldStatus::Equal);
  EXPECT_EQ(world.fromProjectId, 56);
  EXPECT_THAT(world.remotefile, testing::StartsWith("http://"));

  platform_.GoDown();
  GetStore().Set(keys::kReadOnly, true);
  world = Enter(Copy("again"));
  EXPECT_EQ(world.foldername, "again");
  EXPECT_TRUE(world.is_zip);
  // With the platform down, the revision comes from the copy on disk.
  EXPECT_EQ(GetStore().Get(keys::kCurrentRevision), 8);
}

TEST_F(CompareTest, ALateAnswerDoesNotTouchTheNextWorld) {
  platform_->AddFault({.on = {"GET", "/detail"}, .kind = local::Fault::Kind::Hold});
  for (const std::string& path : {Copy("house"), CreateWorld("plain")}) {
    Use<host::Game>().Start(path);
    // The request for the details must be out before the next world starts, or no answer would be
    // late. In the second round that is already so, and the path tells when "plain" has opened.
    WaitUntil([&] {
      return platform_.Count("GET", "/detail") > 0 &&
             text::Contains(Use<host::WorldCommon>().GetWorldPath(), path);
    });
  }
  // The answer for "house" arrives while "plain" is open. Applied to the open world, it would give
  // "plain" a project that isn't its own.
  platform_->ReleaseHeld();
  WaitForNetwork();
  EXPECT_EQ(GetStore().GetOr(keys::kCurrentEnterWorld).foldername, "plain");
  EXPECT_TRUE(Use<host::WorldCommon>().GetWorldTag("wvProjectId").IsNil());
}

TEST_F(CompareTest, AReloadIsNoChangeOfWorld) {
  Enter(CreateWorld("a"));
  const std::string b = CreateWorld("b");
  Enter(b);
  GetStore().Set(keys::kReloadStatus, true);
  Enter(b);
  // Entering "b" again as a reload doesn't move it to the last world, so that is still "a".
  // Leaving the game does move it.
  EXPECT_EQ(GetStore().GetOr(keys::kLastWorld).foldername, "a");
  Use<host::Game>().Exit();
  EXPECT_EQ(GetStore().GetOr(keys::kLastWorld).foldername, "b");
}

}  // namespace
}  // namespace tovimar::vudod
