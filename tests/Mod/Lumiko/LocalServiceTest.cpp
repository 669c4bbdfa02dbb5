/*
 * Checks the file work behind a world folder: listing its files, writing and deleting inside it,
 * unpacking archives into it, and reading zip revisions and tags. The tests use real files below
 * the fixture's data folder and compare what is returned with what is on disk. Paths that would
 * leave the world are a recurring case, both for direct writes and for archive entries.
 */
#include "Mod/Lumiko/service/LocalService.h"
#include "engine/fs/Files.h"
#include "engine/fs/Zip.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::lumiko {
namespace {

using testing::HasSubstr;
using testing::UnorderedElementsAre;

class LocalServiceTest : public test::RuntimeTest {
 protected:
  fs::Path World() const { return data_.Path() / "worlds" / "w"; }

  // Packs the entries, unpacks them into the world and returns the files found. The search starts
  // at "worlds", one level above the world, so names carry the prefix "w/" and an entry that
  // escaped by one level would show up in the list too.
  std::vector<std::string> Unpacked(
      const std::vector<std::pair<std::string, std::string>>& entries) {
    zip::Writer archive;
    for (const auto& [name, content] : entries) {
      // A name ending in a slash becomes a folder entry, and its content is ignored.
      if (name.ends_with('/'))
        archive.AddFolder(name);
      else
        archive.Add(name, content);
    }
    const fs::Path file = data_.Path() / "temp" / "w.zip";
    EXPECT_TRUE(archive.Save(file));
    EXPECT_TRUE(LocalService::MoveZipToFolder(World().string(), file));
    std::vector<std::string> names;
    for (const auto& entry :
         fs::Search(data_.Path() / "worlds", {.depth = 8, .folders = false}).ValueOr({})) {
      names.push_back(entry.name);
    }
    return names;
  }
};

TEST_F(LocalServiceTest, ListsEmptyFilesAndConvertsTextLineEndsOnly) {
  ASSERT_TRUE(fs::WriteFile(World() / "notes.txt", "a\r\nb\r\n"));
  // The extension is matched by case: "notes.TXT" keeps its carriage return while "notes.txt"
  // loses both of its own.
  ASSERT_TRUE(fs::WriteFile(World() / "notes.TXT", "a\r\n"));
  ASSERT_TRUE(fs::WriteFile(World() / "a" / "b" / "model.bmax", "PK\r\n"));
  ASSERT_TRUE(fs::WriteFile(World() / "empty.xml", ""));
  ASSERT_TRUE(fs::WriteFile(World() / "old.bak", "x"));

  auto& service = Use<LocalService>();
  std::map<std::string, common::LocalFile> files;
  // The trailing slash is dropped when the folder is remembered, as the next check shows.
  for (const auto& file : service.LoadFiles(World().string() + "/")) files[file.filename] = file;
  EXPECT_EQ(service.GetWorldDir(), World().string());
  // Five files were written; "old.bak" is left out, while the empty file is listed.
  ASSERT_EQ(files.size(), 4u);
  EXPECT_EQ(files["notes.txt"].file_content_t, "a\nb\n");
  // The size is that of the converted text: six bytes less two carriage returns make four.
  EXPECT_EQ(files["notes.txt"].filesize, 4u);
  EXPECT_EQ(files["notes.TXT"].file_content_t, "a\r\n");
  EXPECT_EQ(files["a/b/model.bmax"].file_content_t, "PK\r\n");
  EXPECT_EQ(files["empty.xml"].sha1, "e69de29bb2d1d6434b8b29ae775ad8c2e48c5391");
  // The conversion touches the returned content and leaves the file on disk as it was.
  EXPECT_EQ(fs::ReadFile(World() / "notes.txt").ValueOr(""), "a\r\nb\r\n");
  EXPECT_TRUE(service.LoadFiles("").empty());
}

TEST_F(LocalServiceTest, AnUnreadableFileIsLoggedAndLeftOut) {
  ASSERT_TRUE(fs::WriteFile(World() / "kept.txt", "k"));
  // Unreadable even for root: the file exists but every read of it fails.
  std::filesystem::create_symlink("/proc/self/mem", World() / "locked.txt");
  // Confirms the premise: if this file could be read, the test would say nothing about failures.
  ASSERT_FALSE(fs::ReadFile(World() / "locked.txt"));

  std::vector<std::string> names;
  for (const auto& file : Use<LocalService>().LoadFiles(World().string())) {
    names.push_back(file.filename);
  }
  // One bad file must not end the listing; the readable one is still returned, and the log names
  // the other.
  EXPECT_THAT(names, UnorderedElementsAre("kept.txt"));
  EXPECT_THAT(log_.Text(), HasSubstr("locked.txt"));
}

TEST_F(LocalServiceTest, WriteAndDeleteStayInsideTheWorld) {
  const std::string world = World().string();
  EXPECT_TRUE(LocalService::Write(world, "a/b/c.txt", "c"));
  EXPECT_EQ(fs::ReadFile(World() / "a" / "b" / "c.txt").ValueOr(""), "c");
  // Covers climbing and absolute paths with both kinds of slash, since a backslash has to count as
  // a separator on every platform. "a/../../x.txt" enters one folder and climbs two, which would
  // land beside the world.
  for (const char* path :
       {"../x.txt", "a/../../x.txt", "..\\x.txt", "a\\..\\..\\x.txt", "/tmp/x.txt", "\\x.txt"}) {
    EXPECT_FALSE(LocalService::Write(world, path, "x")) << path;
    EXPECT_FALSE(LocalService::Delete(world, path)) << path;
  }
  EXPECT_FALSE(fs::Exists(World().parent_path() / "x.txt"));
  EXPECT_FALSE(LocalService::Write(world, "n.txt", 5)) << "content must be text";
  // A plain file stands where the world folder should be, so nothing can be created below it and
  // Write must return false.
  ASSERT_TRUE(fs::WriteFile(data_.Path() / "file", "a file where a folder should be"));
  EXPECT_FALSE(LocalService::Write((data_.Path() / "file").string(), "y", "z"));
  EXPECT_TRUE(LocalService::Delete(world + "/", "a/b/c.txt"));
  EXPECT_FALSE(fs::Exists(World() / "a" / "b" / "c.txt"));
}

// The archive's own "w/" is stripped, and the "w/" in the results is the target folder. Were the
// root kept, the first name would be "w/w/a.txt".
TEST_F(LocalServiceTest, TheRootFolderGoesOnlyWhenItHoldsEveryEntry) {
  EXPECT_THAT(Unpacked({{"w/", ""}, {"w/a.txt", "a"}, {"w/sub/b.txt", "b"}}),
              UnorderedElementsAre("w/a.txt", "w/sub/b.txt"));
}

// Since "top.txt" lies outside "sub/", that folder is no common root and has to stay. The entry
// without content leaves no file behind.
TEST_F(LocalServiceTest, AnArchiveWithFilesBesideOneFolderKeepsThatFolder) {
  EXPECT_THAT(Unpacked({{"top.txt", "t"}, {"sub/", ""}, {"sub/b.txt", "b"}, {"empty.txt", ""}}),
              UnorderedElementsAre("w/top.txt", "w/sub/b.txt"));
}

// Unpacking still reports success here, as Unpacked expects: a bad entry is logged and skipped,
// and the others are written.
TEST_F(LocalServiceTest, EntriesThatLeaveTheFolderAreSkippedAndTheRestWritten) {
  EXPECT_THAT(
      Unpacked(
          {{"../up.txt", "u"}, {"/abs.txt", "a"}, {"a\\..\\..\\back.txt", "b"}, {"fine.txt", "f"}}),
      UnorderedElementsAre("w/fine.txt"));
  EXPECT_THAT(log_.Text(), HasSubstr("failed to write to"));
  // The archive left by Unpacked exists, so it is the empty target that makes this call fail; in
  // the next call it is the missing archive.
  EXPECT_FALSE(LocalService::MoveZipToFolder("", data_.Path() / "temp" / "w.zip"));
  EXPECT_FALSE(LocalService::MoveZipToFolder(World().string(), data_.Path() / "none.zip"));
}

TEST_F(LocalServiceTest, ReadsRevisionsSignaturesAndTags) {
  zip::Writer archive;
  archive.Add("w/revision.xml", "12");
  ASSERT_TRUE(archive.Save(data_.Path() / "with.zip"));
  // A fresh writer, or the second archive would contain the revision file as well.
  archive = {};
  archive.Add("w/worldconfig.txt", "x");
  ASSERT_TRUE(archive.Save(data_.Path() / "without.zip"));
  // A revision that is found comes back as text, while an archive without one gives the number 0.
  EXPECT_EQ(LocalService::GetZipRevision(data_.Path() / "with.zip"), Value("12"));
  EXPECT_EQ(LocalService::GetZipRevision(data_.Path() / "without.zip"), Value(0));
  // The name matches although the entry lies below "w/".
  EXPECT_TRUE(LocalService::IsFileExistInZip(data_.Path() / "without.zip", ":worldconfig.txt"));
  EXPECT_TRUE(LocalService::IsZip(data_.Path() / "with.zip"));
  // One byte is too short for a zip signature, even though it is the right first letter.
  ASSERT_TRUE(fs::WriteFile(data_.Path() / "one", "P"));
  EXPECT_FALSE(LocalService::IsZip(data_.Path() / "one"));

  ASSERT_TRUE(LocalService::SetTag(World().string(), Record{{"name", "w"}, {"wvProjectId", 7}}));
  EXPECT_EQ(LocalService::GetTag(World().string())["wvProjectId"].ToInteger(), 7);
  EXPECT_TRUE(LocalService::GetTag("").empty());

  Record attr;
  EXPECT_TRUE(LocalService::SaveWorldInfo(Record{{"wvProjectId", 9}}, attr));
  EXPECT_EQ(attr["wvProjectId"], Value(9)) << "without a current world, the info's id holds";
  Record ctx;
  // Loading turns the id into text, whereas saving kept it a number.
  EXPECT_TRUE(LocalService::LoadWorldInfo(ctx, Record{{"wvProjectId", 9}}));
  EXPECT_EQ(ctx["wvProjectId"], Value("9"));
}

TEST_F(LocalServiceTest, ClearingTheDownloadedWorldsKeepsWhatIsReadOnly) {
  const fs::Path downloads = data_.Path() / "worlds" / "ViduvaVover" / "userworlds";
  ASSERT_TRUE(fs::WriteFile(downloads / "a" / "worldconfig.txt", "a"));
  ASSERT_TRUE(fs::WriteFile(downloads / "loose.zip", "PK"));
  ASSERT_TRUE(fs::WriteFile(downloads / "kept" / "worldconfig.txt", "k"));
  // Write permission is taken from the folder, not from the file in it; this marks the world as
  // one to keep.
  std::filesystem::permissions(downloads / "kept", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  LocalService::ClearUserWorlds();
  EXPECT_FALSE(fs::Exists(downloads / "a"));
  EXPECT_FALSE(fs::Exists(downloads / "loose.zip"));
  EXPECT_TRUE(fs::Exists(downloads / "kept" / "worldconfig.txt"));
  // Gives the permission back, since files in a folder without it can't ordinarily be removed when
  // the test data is cleared away.
  std::filesystem::permissions(downloads / "kept", std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace tovimar::lumiko
