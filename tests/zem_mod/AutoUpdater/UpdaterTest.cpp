/*
 * Runs the updater against a local server and checks the reported states, the files on disk and
 * the requests the server saw. Most tests publish versions, make a manager and call the fixture's
 * Run; those about an interrupted apply call the steps singly and destroy the manager midway. The
 * version file serves as the main witness: it may change only when an update has gone in
 * completely. Managers are made after the configuration is written, since Make hands them its
 * path.
 */
#include <gmock/gmock.h>

#include "engine/core/Text.h"
#include "engine/data/Digest.h"
#include "engine/fs/Compression.h"
#include "engine/fs/Files.h"
#include "engine/net/HttpClient.h"
#include "host/core/Filters.h"
#include "local/standins/UpdateServer.h"
#include "tests/zem_mod/AutoUpdater/UpdaterFixture.h"
#include "zem_mod/AutoUpdater/AssetsManager.h"
#include "zem_mod/AutoUpdater/Updates.h"

namespace tovimar::autoupdater {
namespace {

using enum State;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

TEST(VersionTest, ComparesThreeNumbers) {
  using enum CheckVersionEnum;
  // "1.10.0" against "1.9.9" shows that parts are compared as numbers, as text would order them
  // the other way. Two parts are an error, a fourth part is ignored, and equal strings count as
  // the same version even when they are not numbers.
  const struct {
    const char* installed;
    const char* published;
    CheckVersionEnum result;
  } cases[] = {
      {"0", "2.0.1", CheckVersion_FirstVersionChanged},
      {"1.4.2", "1.4.7", CheckVersion_ThirdVersionChanged},
      {"1.4.2", "1.5.0", CheckVersion_SecondVersionChanged},
      {"1.4.2", "2.0.0", CheckVersion_FirstVersionChanged},
      {"1.10.0", "1.9.9", CheckVersion_LocalVersionIsNewer},
      {"1.2", "1.2.3", CheckVersion_Error},
      {"3.1.4.1", "3.1.4.7", CheckVersion_SameAsLast},
      {"v1-2", "v1-2", CheckVersion_SameAsLast},
  };
  for (const auto& [installed, published, result] : cases) {
    EXPECT_EQ(AssetsManager::CompareVersions(installed, published), result)
        << installed << " " << published;
  }
  // Each part has three decimal digits of room: 2 * 1'000'000 + 13 * 1'000 + 7 = 2'013'007. A
  // missing third part gives -1.
  EXPECT_EQ(AssetsManager::GetVersionNumberValue("2.13.7"), 2'013'007);
  EXPECT_EQ(AssetsManager::GetVersionNumberValue("2.13"), -1);
}

TEST_F(UpdaterTest, ChecksWithATimeStampAndPutsTheServersHostsFirst) {
  WriteConfig({kDeadHost, server_->Url("/")});
  auto manager = Make();
  ASSERT_TRUE(Checked(*manager));
  EXPECT_THAT(states_, ElementsAre(PREDOWNLOAD_VERSION, DOWNLOADING_VERSION, VERSION_CHECKED));
  EXPECT_EQ(manager->GetCurVersion(), "1.4.2");
  EXPECT_EQ(manager->GetLatestVersion(), "1.4.7");
  EXPECT_EQ(manager->GetComparedVersion(), CheckVersionEnum::CheckVersion_ThirdVersionChanged);
  // The stamp ends at the minute and can be compared exactly because the runtime's clock is
  // virtual.
  EXPECT_EQ(server_->Requests().front().query, "v=2024-03-15-10-00");
  // The reply's host is the configured one: it moves to the front and stands once.
  EXPECT_THAT(manager->GetConfigs().hosts, ElementsAre(server_->Url("/"), kDeadHost));
  // A second check gets the same host in the reply again and must not add it a second time.
  ASSERT_TRUE(Checked(*manager));
  EXPECT_THAT(manager->GetConfigs().hosts, ElementsAre(server_->Url("/"), kDeadHost));
  EXPECT_TRUE(std::filesystem::is_directory(data_ / "caches/1.4.7"));
}

TEST_F(UpdaterTest, ACheckThatCannotAskOrFindsNoUsableVersionFails) {
  // Without a version address there is nothing to ask, so the state goes to the error without
  // passing through DOWNLOADING_VERSION.
  WriteConfig({}, false);
  auto unconfigured = Make();
  EXPECT_FALSE(Checked(*unconfigured));
  EXPECT_THAT(states_, ElementsAre(PREDOWNLOAD_VERSION, VERSION_ERROR));

  // The published version becomes a folder name below "caches", so one that climbs out, is
  // absolute or is empty has to be rejected during the check.
  for (const char* version : {"../../escape", "/tmp/x", ""}) {
    WriteConfig({});
    server_->Announce(version);
    states_.clear();
    auto manager = Make();
    EXPECT_FALSE(Checked(*manager)) << version;
    EXPECT_EQ(states_.back(), VERSION_ERROR);
    EXPECT_FALSE(manager->IsNeedUpdate());
  }
  EXPECT_FALSE(std::filesystem::exists(data_ / "escape"));

  server_->Announce("1.4.7");
  // Now neither the configuration nor the reply names a host. The version is still usable, so the
  // check succeeds and only Download fails, at once and without waiting for the network.
  server_->SetPackUrls({});
  WriteConfig({});
  states_.clear();
  auto hostless = Make();
  ASSERT_TRUE(Checked(*hostless));
  hostless->Download();
  EXPECT_EQ(states_.back(), MANIFEST_ERROR);
}

TEST_F(UpdaterTest, UpdatesFromTheSecondHostWhenTheFirstIsDead) {
  // Without the reply's own host the list must come from the second configured one.
  server_->SetPackUrls({});
  auto manager = Make();
  Run(*manager);
  ASSERT_EQ(states_.back(), UPDATED) << log_.Text();
  EXPECT_EQ(test::ReadFile(data_ / "version.txt"), "ver=1.4.7\n");
  EXPECT_EQ(test::ReadFile(data_ / "Texture/a.txt"), "new a");
  EXPECT_TRUE(std::filesystem::is_regular_file(data_ / "c/d.txt")) << "an empty file is a file";
  EXPECT_FALSE(std::filesystem::exists(data_ / "gone.txt")) << "the patch's delete list";
  EXPECT_FALSE(std::filesystem::exists(data_ / "caches"));
  EXPECT_TRUE(manager->HasVersionFile());
  EXPECT_DOUBLE_EQ(manager->GetPercent(), 1);
  // The manifest is requested twice, first from the dead host and then from the live one, while
  // one pass is enough for the assets.
  EXPECT_EQ(Count(PREDOWNLOAD_ASSETS), 1);
  EXPECT_EQ(Count(PREDOWNLOAD_MANIFEST), 2);

  std::vector<std::string> paths;
  for (const auto& request : server_->Requests()) paths.push_back(request.path);
  EXPECT_THAT(paths, Contains("/coredownload/1.4.7/list/patch_1.4.2.p"));
  // b.txt has the same content in both versions, so it must not be requested at all.
  EXPECT_THAT(paths, Not(Contains(HasSubstr("b.txt"))));
  // The delete list is fetched and moved like any other file, which makes three moves for two
  // changed files.
  EXPECT_THAT(moved_, ElementsAre("Texture/a.txt 1/3", "c/d.txt 2/3", "deletefile.list 3/3"));
}

TEST_F(UpdaterTest, AnApplyThatNeverEndedIsTakenBackByTheNextUpdater) {
  test::WriteFile(data_ / "Texture/a.txt", "old a");
  auto cut = Make();
  ASSERT_TRUE(Downloaded(*cut));
  // Two of the three files go in; then the program is gone.
  cut->Apply();
  // The moves are spaced by a timer: after the first one the clock has to advance 100ms before the
  // second can happen.
  ASSERT_TRUE(RunUntil([&] { return moved_.size() == 1; }));
  Advance(100ms);
  ASSERT_TRUE(RunUntil([&] { return moved_.size() == 2; }));
  // Destroying the manager stands for the end of the program; its work so far stays on disk under
  // "caches/.applying".
  cut.reset();
  ASSERT_EQ(test::ReadFile(data_ / "Texture/a.txt"), "new a");

  // Taking back happens while the new manager is initialised, so the old files are there before
  // any check is made.
  auto next = Make();
  EXPECT_EQ(test::ReadFile(data_ / "Texture/a.txt"), "old a");
  EXPECT_FALSE(std::filesystem::exists(data_ / "c/d.txt")) << "added by the cut update";
  // The cut came before the delete list was moved, so no file had been deleted yet.
  EXPECT_EQ(test::ReadFile(data_ / "gone.txt"), "gone");
  EXPECT_EQ(test::ReadFile(data_ / "version.txt"), "ver=1.4.2\n");
  EXPECT_FALSE(std::filesystem::exists(data_ / "caches/.applying"));

  moved_.clear();
  Run(*next);
  ASSERT_EQ(states_.back(), UPDATED) << log_.Text();
  EXPECT_EQ(test::ReadFile(data_ / "Texture/a.txt"), "new a");
  EXPECT_FALSE(std::filesystem::exists(data_ / "gone.txt"));
  EXPECT_FALSE(std::filesystem::exists(data_ / "caches"));
}

TEST_F(UpdaterTest, AnApplyThatCannotBeTakenBackKeepsWhatItReplacedAndBlocksTheNext) {
  test::WriteFile(data_ / "Texture/a.txt", "old a");
  auto cut = Make();
  ASSERT_TRUE(Downloaded(*cut));
  cut->Apply();
  ASSERT_TRUE(RunUntil([&] { return moved_.size() == 1; }));
  cut.reset();
  // Something now stands where the old file must go back.
  std::filesystem::remove(data_ / "Texture/a.txt");
  test::WriteFile(data_ / "Texture/a.txt/in the way", "");

  auto next = Make();
  // The replaced file is kept here during an apply. When it cannot go back this is the only copy
  // of the old content, so it must not be cleaned away.
  const fs::Path kept = data_ / "caches/.applying/replaced/Texture/a.txt";
  ASSERT_TRUE(std::filesystem::exists(kept)) << log_.Text();
  states_.clear();
  Run(*next);
  EXPECT_EQ(states_.back(), FAIL_TO_UPDATED);
  EXPECT_THAT(log_.Text(), HasSubstr("an earlier update could not be taken back"));
  // The refused run must leave the kept copy alone, or the installation could no longer be
  // repaired from it.
  EXPECT_EQ(test::ReadFile(kept), "old a");
  EXPECT_EQ(test::ReadFile(data_ / "version.txt"), "ver=1.4.2\n");
}

TEST_F(UpdaterTest, ASecondApplyWhileTheFirstRunsIsRefused) {
  test::WriteFile(data_ / "Texture/a.txt", "old a");
  auto manager = Make();
  ASSERT_TRUE(Downloaded(*manager));
  manager->Apply();
  // Waiting for the first move makes sure that the second Apply arrives in the middle of the
  // first.
  ASSERT_TRUE(RunUntil([&] { return moved_.size() == 1; }));
  manager->Apply();
  Finish();
  EXPECT_EQ(states_.back(), UPDATED) << log_.Text();
  // A single PREUPDATE and a move list without repeats show that the second call started nothing.
  EXPECT_EQ(Count(PREUPDATE), 1);
  EXPECT_EQ(Count(UPDATED), 1);
  EXPECT_THAT(moved_, ElementsAre("Texture/a.txt 1/3", "c/d.txt 2/3", "deletefile.list 3/3"));
  EXPECT_EQ(test::ReadFile(data_ / "Texture/a.txt"), "new a");
  EXPECT_FALSE(std::filesystem::exists(data_ / "gone.txt"));
}

TEST_F(UpdaterTest, AnUpdaterGoneAsItsApplyStartsLeavesNoFileWorkBehind) {
  test::WriteFile(data_ / "Texture/a.txt", "old a");
  auto cut = Make();
  ASSERT_TRUE(Downloaded(*cut));
  // The file work runs on a worker; what it has not begun when its updater goes never runs.
  cut->Apply();
  cut.reset();
  // No event loop runs between Apply and the reset, so the file work may still be queued. The new
  // manager is made before Settle, so any work left over would get its chance to run and disturb
  // the folder that this manager now uses.
  auto next = Make();
  Settle();
  EXPECT_EQ(test::ReadFile(data_ / "Texture/a.txt"), "old a");
  EXPECT_EQ(test::ReadFile(data_ / "version.txt"), "ver=1.4.2\n");
  EXPECT_FALSE(std::filesystem::exists(data_ / "caches/.applying"));
  // No move was reported either, unlike in the tests that cut an apply after its first file.
  EXPECT_TRUE(moved_.empty());

  Run(*next);
  ASSERT_EQ(states_.back(), UPDATED) << log_.Text();
  EXPECT_EQ(test::ReadFile(data_ / "Texture/a.txt"), "new a");
}

TEST_F(UpdaterTest, WhatAnUpdateInstallsIsReadInPlaceOfTheShippedFile) {
  constexpr char kShipped[] = "zem_mod/AutoUpdater/UpdaterPage.html";
  const std::string before = *fs::ReadResource(kShipped);
  // The update carries a file under the path of a shipped resource. Once it is installed,
  // ReadResource has to return this content for the same name.
  server_->Publish("1.4.8", {{"Texture/a.txt", "new a"}, {kShipped, "<page>newer</page>"}});
  auto manager = Make();
  Run(*manager);
  ASSERT_EQ(states_.back(), UPDATED) << log_.Text();
  EXPECT_EQ(*fs::ReadResource(kShipped), "<page>newer</page>");
  // Guards the test itself: if the shipped page already had this text, the line above would pass
  // without an update.
  EXPECT_NE(before, "<page>newer</page>");
}

TEST_F(UpdaterTest, ACorruptFileKeepsTheOldVersionAndIsFetchedAgainNextTime) {
  // Only the packed file on the server is damaged; the list still gives the right checksum, which
  // is how the damage is noticed.
  server_->Corrupt("Texture/a.txt.gz");
  auto first = Make();
  Run(*first);
  ASSERT_EQ(states_.back(), FAIL_TO_UPDATED);
  ASSERT_TRUE(failure_);
  EXPECT_EQ(failure_->reason, UpdateFailedReason::MD5);
  EXPECT_EQ(failure_->destination, data_ / "Texture/a.txt");
  EXPECT_EQ(test::ReadFile(data_ / "version.txt"), "ver=1.4.2\n");
  // This file was not on disk before, so its absence shows that the damaged content was not
  // installed.
  EXPECT_FALSE(std::filesystem::exists(data_ / "Texture/a.txt"));
  EXPECT_TRUE(std::filesystem::is_regular_file(data_ / "c/d.txt"))
      << "the other files are installed";
  // After a success the cache is removed; after a failure it stays, so that the next run can reuse
  // it.
  EXPECT_TRUE(std::filesystem::is_directory(data_ / "caches/1.4.7"));

  // The next run finds the good files in the cache and fetches only the bad one.
  test::WriteFile(data_ / "caches/1.4.7/c/d.txt.gz", compression::Gzip(""));
  states_.clear();
  failure_.reset();
  // The old server goes before the new one starts. The new one has no damaged file and an empty
  // request record, so the requests counted below belong to the second run alone.
  server_ = nullptr;
  auto restarted = local::UpdateServer::Start();
  server_ = std::move(*restarted);
  server_->Publish("1.4.2", {{"Texture/a.txt", "old a"}, {"b.txt", "b"}, {"gone.txt", "gone"}});
  server_->Publish("1.4.7", {{"Texture/a.txt", "new a"}, {"b.txt", "b"}, {"c/d.txt", ""}});
  // The new server may have another address, so the configuration is written again before the
  // second manager reads it.
  WriteConfig({server_->Url("/")});
  auto second = Make();
  Run(*second);
  ASSERT_EQ(states_.back(), UPDATED) << log_.Text();
  EXPECT_EQ(test::ReadFile(data_ / "Texture/a.txt"), "new a");
  std::vector<std::string> downloads;
  for (const auto& request : server_->Requests()) {
    if (request.path.starts_with("/coredownload/update/")) downloads.push_back(request.path);
  }
  EXPECT_EQ(downloads.size(), 2) << "a.txt and the delete list, not d.txt";
}

TEST_F(UpdaterTest, AFileOfAnotherSizeThanTheListSaysReplacesNothing) {
  server_->Publish("1.4.8", {{"Texture/a.txt", "newer a"}});
  // The right content under a size that the list gets wrong: downloaded, but never installed.
  const std::string packed = compression::Gzip("newer a");
  // A list line holds the packed path, the MD5 and the size. The checksum is right and only the
  // size is one too large, so the size check alone has to catch it.
  server_->AddListLines(
      "1.4.8", {fmt::format("other.txt.gz,{},{}", digest::Md5(packed), packed.size() + 1)});
  test::WriteFile(data_ / "other.txt", "installed other");
  auto manager = Make();
  Run(*manager);
  ASSERT_EQ(states_.back(), FAIL_TO_UPDATED);
  EXPECT_EQ(failure_->reason, UpdateFailedReason::MD5);
  EXPECT_EQ(failure_->destination, data_ / "other.txt");
  EXPECT_THAT(log_.Text(), HasSubstr("the size of this file is wrong"));
  EXPECT_EQ(test::ReadFile(data_ / "other.txt"), "installed other");
  // One bad file does not stop the others from going in, but the version stays old, so the next
  // check still finds an update to make.
  EXPECT_EQ(test::ReadFile(data_ / "Texture/a.txt"), "newer a");
  EXPECT_EQ(test::ReadFile(data_ / "version.txt"), "ver=1.4.2\n");
}

TEST_F(UpdaterTest, AListThatNamesAPathOutsideTheRootIsRefusedWhole) {
  // One path climbs out of the root and one is absolute. The harmless file in the same list must
  // not be installed either, which is why the whole manifest fails.
  for (const char* line : {"../outside.txt.gz,abc,3", "/etc/passwd.gz,abc,3"}) {
    server_->Publish("1.4.8", {{"Texture/a.txt", "newer a"}});
    server_->AddListLines("1.4.8", {line});
    states_.clear();
    auto manager = Make();
    Run(*manager);
    EXPECT_EQ(states_.back(), MANIFEST_ERROR) << line;
    // No asset pass began, so the list was refused before anything in it was downloaded.
    EXPECT_EQ(Count(PREDOWNLOAD_ASSETS), 0);
  }
  EXPECT_FALSE(std::filesystem::exists(data_.Path().parent_path() / "outside.txt"));
  // The test never writes this file, and ReadFile gives an empty text for a file that is missing.
  EXPECT_EQ(test::ReadFile(data_ / "Texture/a.txt"), "");
  EXPECT_EQ(test::ReadFile(data_ / "version.txt"), "ver=1.4.2\n");
}

TEST_F(UpdaterTest, ALinkInsideTheRootDoesNotLeadAFileOutOfIt) {
  test::TempFolder outside;
  // "Texture" now leads to a folder outside the root, so a plain move to "Texture/a.txt" would
  // follow the link and write there.
  std::filesystem::create_directory_symlink(outside.Path(), data_ / "Texture");
  auto manager = Make();
  Run(*manager);
  ASSERT_EQ(states_.back(), FAIL_TO_UPDATED);
  // The download itself is good, so the failure is reported for the move and not for the checksum.
  EXPECT_EQ(failure_->reason, UpdateFailedReason::Move);
  EXPECT_FALSE(std::filesystem::exists(outside / "a.txt"));
  EXPECT_EQ(test::ReadFile(data_ / "version.txt"), "ver=1.4.2\n");
}

TEST_F(UpdaterTest, AModMayPointTheApplicationsUpdatesAtItsOwnConfiguration) {
  // Erased before Restart, which brings the runtime up with `environment_` as it then is.
  environment_.settings.erase("updater_config");
  Restart();
  // The hook must be in place before Check looks up the path, and `hook` keeps it registered until
  // the test ends.
  const Subscription hook = Use<host::Filters>().AddFilter("AppInstallDetails", [&](Args details) {
    Value changed = details[0];
    changed.Set("updaterConfigPath", (data_ / "updater.xml").string());
    return changed;
  });
  Updates& updates = Use<Updates>();
  updates.Check();
  ASSERT_TRUE(RunUntil([&] { return !updates.GetStatus().running; }));
  EXPECT_EQ(updates.GetStatus().latestVersion, "1.4.7");
  EXPECT_TRUE(updates.GetStatus().needUpdate);
}

/// Stores every file in lower case, as a subclass may.
class LowerCase : public AssetsManager {
 protected:
  // True leaves the file out of the update altogether.
  bool FilterFile(std::string_view filename) override { return filename.starts_with("skip/"); }
  std::string FilterStoragePath(std::string_view filename) override {
    return text::ToLower(filename);
  }
};

TEST_F(UpdaterTest, TheHooksAndOnlyTheRootsVersionFileDecideWhereFilesGo) {
  // In lower case "Sub/VERSION.TXT" becomes "sub/version.txt", an ordinary file despite its name,
  // while "Version.txt" becomes the root's version file and its content is kept as published.
  server_->Publish("2.0.0", {{"Sub/VERSION.TXT", "not the version"},
                             {"Version.txt", "ver=2.0.0-from-list\n"},
                             {"skip/big.bin", std::string(1000, 'x')},
                             {"Dup.txt", "d"}});
  // Lines with too few or empty fields are passed over and do not make the manifest fail.
  server_->AddListLines("2.0.0", {"short,line", ",,,"});
  auto manager = Make<LowerCase>();
  Run(*manager);
  ASSERT_EQ(states_.back(), UPDATED) << log_.Text();
  EXPECT_EQ(test::ReadFile(data_ / "sub/version.txt"), "not the version");
  EXPECT_EQ(test::ReadFile(data_ / "version.txt"), "ver=2.0.0-from-list\n");
  EXPECT_FALSE(std::filesystem::exists(data_ / "skip"));
  // Three files are left once the filter has dropped "skip/big.bin". The root's version file is
  // the third, and it goes in without a move report.
  EXPECT_THAT(moved_, ElementsAre("dup.txt 1/3", "sub/version.txt 2/3"));
  EXPECT_THAT(log_.Text(), HasSubstr("the length of downloadUnits:3"));
}

TEST_F(UpdaterTest, AFileThatNeverArrivesEndsAfterThreePasses) {
  // The other files equal those of 1.4.2, so the missing one is the only download, and its 10
  // bytes are the whole total size below.
  server_->Publish("1.4.8", {{"Texture/a.txt", "old a"}, {"b.txt", "b"}, {"gone.txt", "gone"}});
  server_->AddListLines("1.4.8", {"missing.txt.gz,0123456789abcdef0123456789abcdef,10"});
  auto manager = Make();
  ASSERT_TRUE(Checked(*manager));
  manager->Download();
  Finish();
  EXPECT_EQ(states_.back(), ASSETS_ERROR);
  // Each pass reports both states once, and after the third the updater gives up with an error
  // instead of asking forever.
  EXPECT_EQ(Count(PREDOWNLOAD_ASSETS), 3);
  EXPECT_EQ(Count(DOWNLOADING_ASSETS), 3);
  EXPECT_DOUBLE_EQ(manager->GetPercent(), 0);
  EXPECT_EQ(manager->GetTotalSize(), 10);
}

TEST_F(UpdaterTest, TheDeleteListSkipsEmptyEntriesAndNamesOutsideTheRoot) {
  test::WriteFile(data_ / "one.txt", "1");
  test::WriteFile(data_ / "sub/two.txt", "2");
  // Placed next to the root, where the "../" entry of the list points.
  test::WriteFile(data_.Path().parent_path() / "keep-me.txt", "keep");
  // Split at the commas and trimmed, this gives "one.txt", "sub/two.txt", "../keep-me.txt" and an
  // empty entry. The first two are deleted and the others skipped.
  test::WriteFile(data_ / "deletefile.list", "one.txt, \nsub/two.txt,../keep-me.txt,");
  auto manager = Make();
  manager->DeleteOldFiles();
  EXPECT_FALSE(std::filesystem::exists(data_ / "one.txt"));
  EXPECT_FALSE(std::filesystem::exists(data_ / "sub/two.txt"));
  EXPECT_TRUE(std::filesystem::exists(data_ / "deletefile.list"));
  EXPECT_EQ(test::ReadFile(data_.Path().parent_path() / "keep-me.txt"), "keep");
  // The file lies outside the data folder, so the test removes it itself.
  std::filesystem::remove(data_.Path().parent_path() / "keep-me.txt");
}

TEST_F(UpdaterTest, DecompressAcceptsAnEmptyFileAndRefusesDamage) {
  // Packing an empty text still gives a valid gzip stream with a header, so this file is not empty
  // itself; unpacking it must produce an empty file.
  test::WriteFile(data_ / "empty.gz", compression::Gzip(""));
  test::WriteFile(data_ / "bad.gz", "not gzip");
  EXPECT_TRUE(AssetsManager::Decompress(data_ / "empty.gz", data_ / "out/empty"));
  EXPECT_TRUE(std::filesystem::is_regular_file(data_ / "out/empty"));
  EXPECT_FALSE(AssetsManager::Decompress(data_ / "bad.gz", data_ / "out/bad"));
  // Damaged input must not leave a partial output file behind.
  EXPECT_FALSE(std::filesystem::exists(data_ / "out/bad"));
  EXPECT_TRUE(AssetsManager::CheckMD5(data_ / "bad.gz", digest::Md5("not gzip")));
  // A missing file must not pass for an empty one, even when the expected checksum is that of no
  // content.
  EXPECT_FALSE(AssetsManager::CheckMD5(data_ / "nothing", digest::Md5("")));
}

}  // namespace
}  // namespace tovimar::autoupdater
