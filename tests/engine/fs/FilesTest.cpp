#include <sys/wait.h>
#include <unistd.h>

#include "engine/fs/Compression.h"
#include "engine/fs/Files.h"
#include "engine/fs/Search.h"
#include "engine/fs/Zip.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using namespace std::string_literals;

class Files : public test::RuntimeTest {
 protected:
  static std::vector<std::string> Names(const fs::Path& folder,
                                        const fs::SearchOptions& options = {.depth = 9}) {
    std::vector<std::string> names;
    for (const fs::Entry& entry : *fs::Search(folder, options)) names.push_back(entry.name);
    return names;
  }

  /// An archive of a harmless file and one with the given name.
  static std::string ArchiveWith(const std::string& name) {
    zip::Writer writer;
    writer.Add("good.txt", "good");
    writer.Add(name, "bad");
    return *writer.ToBytes();
  }

  test::TempFolder outside_;
};

TEST_F(Files, RelativePathsLieInTheDataFolder) {
  ASSERT_TRUE(fs::WriteFile("a/世界/b.bin", "x\0y"s));
  ASSERT_TRUE(fs::AppendFile("a/世界/b.bin", "z"));
  EXPECT_EQ(test::ReadFile(data_ / "a/世界/b.bin"), "x\0yz"s);
  EXPECT_EQ(*fs::ReadFile("a/世界/b.bin", 4), "x\0yz"s);
  EXPECT_FALSE(fs::ReadFile("a/世界/b.bin", 3));
  EXPECT_FALSE(fs::ReadFile("a"));
  EXPECT_FALSE(fs::RemoveFolder(""));
  EXPECT_FALSE(fs::RemoveFile("a"));
  EXPECT_TRUE(fs::IsFile("a/世界/b.bin"));
}

TEST_F(Files, AnUnfinishedOrFailedWriteLeavesTheOldContentAndNoDraft) {
  ASSERT_TRUE(fs::WriteFile("w/a", "old"));
  {
    auto file = *fs::AtomicFile::Create("w/a");
    ASSERT_TRUE(file.Write("new"));
    EXPECT_EQ(*fs::ReadFile("w/a"), "old");
  }
  EXPECT_FALSE(fs::WriteFile("w/a", "new", {.replace = false}));
  EXPECT_FALSE(fs::WriteFile("w/a/below", "new"));
  ASSERT_TRUE(fs::CreateFolder("w/folder"));
  EXPECT_FALSE(fs::WriteFile("w/folder", "new"));
  EXPECT_EQ(*fs::ReadFile("w/a"), "old");
  EXPECT_THAT(Names("w"), ElementsAre("a", "folder"));
}

TEST_F(Files, DraftsOfDeadProcessesAreRemoved) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);
  const std::string dead = fmt::format(".draft-{}-0", child);
  const std::string alive = fmt::format(".draft-{}-3", ::getpid());
  for (const std::string& name : {dead, alive, ".draft-x-1"s, "kept"s}) {
    test::WriteFile(data_ / "out/deep" / name, "part");
  }
  fs::RemoveDeadDrafts("out");
  EXPECT_THAT(Names("out/deep"), ElementsAre(alive, ".draft-x-1", "kept"));
}

TEST_F(Files, ConfineRefusesEveryWayOut) {
  ASSERT_TRUE(fs::CreateFolder("w/real"));
  std::filesystem::create_symlink(outside_.Path(), data_ / "w/out");
  std::filesystem::create_symlink(outside_ / "missing", data_ / "w/dangling");
  std::filesystem::create_symlink("real", data_ / "w/in");

  for (const std::string& name : {""s, "."s, "../x"s, "a/../../x"s, "a\\..\\..\\x"s, "/etc/x"s,
                                  "\\x"s, "C:x"s, "a\0b"s, "out/x"s, "dangling"s}) {
    EXPECT_FALSE(fs::Confine("w", name)) << name;
    // The name alone cannot tell where a link leads.
    const bool throughLink = name == "out/x" || name == "dangling";
    EXPECT_EQ(fs::LeavesFolder(name), !throughLink) << name;
  }
  EXPECT_FALSE(fs::LeavesFolder("./a\\..b//c"));
  EXPECT_EQ(*fs::Confine("w/", "./a\\..b//c"), data_ / "w/a/..b/c");
  EXPECT_TRUE(fs::Confine("w/", "in/x"));
  EXPECT_FALSE(fs::IsInside("w", "w2/x"));
}

// An update installs newer files into the data folder; the shipped ones must not hide them.
TEST_F(Files, TheDataFolderComesBeforeTheAssets) {
  environment_.assetFolder = outside_.Path();
  Restart();
  test::WriteFile(outside_ / "Mod/a.html", "asset");
  test::WriteFile(outside_ / "Mod/c.html", "asset");
  test::WriteFile(data_ / "Mod/a.html", "data");
  test::WriteFile(data_ / "Mod/b.html", "data");
  EXPECT_EQ(*fs::ReadResource("Mod/a.html"), "data");
  EXPECT_EQ(*fs::ReadResource("Mod/b.html"), "data");
  EXPECT_EQ(*fs::ReadResource("Mod/c.html"), "asset");
  EXPECT_FALSE(fs::ReadResource((data_ / "Mod/b.html").string()));
}

TEST_F(Files, SearchHonoursOrderDepthFilterAndLimit) {
  for (const char* name : {"w/z.XML", "w/b/c/deep.xml", "w/b/empty", "w/a.txt"}) {
    test::WriteFile(data_ / name, "");
  }
  std::filesystem::create_symlink(data_ / "w", data_ / "w/loop");
  EXPECT_THAT(Names("w/"),
              ElementsAre("a.txt", "b", "b/c", "b/c/deep.xml", "b/empty", "loop", "z.XML"));
  EXPECT_THAT(Names("w", {.depth = 1, .folders = false}), ElementsAre("a.txt", "b/empty", "z.XML"));
  EXPECT_THAT(Names("w", {.filter = "*.x?l", .depth = 2}), ElementsAre("b/c/deep.xml", "z.XML"));
  EXPECT_THAT(Names("w", {.limit = 2}), ElementsAre("a.txt", "b"));
  EXPECT_THAT(Names("missing"), IsEmpty());
  EXPECT_FALSE(fs::Search("w/a.txt"));
}

TEST_F(Files, FoldersAreCopiedMovedAndRemovedWithoutFollowingLinks) {
  test::WriteFile(data_ / "w/b/c", "c");
  test::WriteFile(outside_ / "kept", "kept");
  std::filesystem::create_symlink(outside_.Path(), data_ / "w/out");

  ASSERT_TRUE(fs::Copy("w", "copy"));
  EXPECT_FALSE(fs::Move("copy", "w"));
  ASSERT_TRUE(fs::Move("copy/", "deep/moved/"));
  EXPECT_THAT(Names("deep"), ElementsAre("moved", "moved/b", "moved/b/c"));
  ASSERT_TRUE(fs::RemoveFolder("w/out/"));
  ASSERT_TRUE(fs::RemoveFolder("w"));
  EXPECT_FALSE(fs::Exists("w"));
  EXPECT_EQ(test::ReadFile(outside_ / "kept"), "kept");
}

TEST_F(Files, AnArchiveGivesBackTheTreeThatWasPacked) {
  const std::string large(300'000, 'x');
  test::WriteFile(data_ / "w/世界/large", large);
  test::WriteFile(data_ / "w/empty", "");
  zip::Writer writer;
  writer.AddFolder("top");
  writer.AddFolder("top/bare");
  writer.Add("other", "left out");
  ASSERT_TRUE(writer.AddTree("w", "top/"));
  ASSERT_TRUE(writer.Save("temp/w.zip"));

  const zip::Reader reader = *zip::Reader::Open("temp/w.zip");
  EXPECT_FALSE(reader.Read("top/世界/large", 1000));
  EXPECT_FALSE(reader.ExtractTo("out", {.maxBytes = 1000}));
  EXPECT_FALSE(reader.ExtractTo("out", {.maxEntries = 2}));
  EXPECT_FALSE(fs::Exists("out"));
  ASSERT_TRUE(reader.ExtractTo("out", {.prefix = "top/"}));
  EXPECT_THAT(Names("out"), ElementsAre("bare", "empty", "世界", "世界/large"));
  EXPECT_EQ(*fs::ReadFile("out/世界/large"), large);

  EXPECT_THAT(zip::Reader::FromBytes(*zip::Writer().ToBytes())->Entries(), IsEmpty());
  EXPECT_TRUE(zip::Reader::FromBytes(ArchiveWith("\xCA\xC0\xBD\xE7"))->Find("世界"));
  writer.AddFile("gone", "missing");
  EXPECT_FALSE(writer.ToBytes());
}

TEST_F(Files, AHostileArchiveWritesNothing) {
  std::string withLink = ArchiveWith("link");
  // The high byte of the file mode in the last entry's directory record.
  withLink[withLink.rfind("PK\1\2") + 41] = '\xA1';

  for (const std::string& bytes :
       {ArchiveWith("../x"), ArchiveWith("a\\..\\..\\x"), ArchiveWith(outside_ / "x"), withLink}) {
    EXPECT_FALSE(zip::Reader::FromBytes(bytes)->ExtractTo(outside_ / "target"));
    EXPECT_THAT(Names(outside_.Path()), IsEmpty());
  }
}

TEST_F(Files, ADamagedArchiveIsAnError) {
  std::string bytes = ArchiveWith("b");
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    EXPECT_FALSE(zip::Reader::FromBytes(bytes.substr(0, size))) << size;
  }
  bytes[bytes.find("good.txt") + 9] ^= 1;
  EXPECT_FALSE(zip::Reader::FromBytes(bytes)->ExtractTo("out"));
  EXPECT_THAT(Names("out"), IsEmpty());
}

TEST(Compression, UnpacksOnlyWholeStreamsWithinTheLimit) {
  const std::string plain(100'000, 'a');
  const std::string packed = compression::Deflate(plain);
  EXPECT_EQ(*compression::Inflate(packed, plain.size()), plain);
  EXPECT_FALSE(compression::Inflate(packed, plain.size() - 1));
  EXPECT_FALSE(compression::Inflate(packed.substr(0, packed.size() - 1), plain.size()));
  EXPECT_FALSE(compression::Inflate(packed + "x", plain.size()));
  EXPECT_FALSE(compression::Gunzip(packed, plain.size()));
  EXPECT_FALSE(compression::Gunzip("", 9));
  EXPECT_EQ(*compression::Gunzip(compression::Gzip("ab") + compression::Gzip(""), 9), "ab");
}

}  // namespace
}  // namespace tovimar
