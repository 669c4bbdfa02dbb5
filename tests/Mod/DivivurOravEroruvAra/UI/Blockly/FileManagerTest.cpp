#include <string>
#include <vector>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Pages/FileManager.h"
#include "Mod/DivivurOravEroruvAra/UI/FileName.h"
#include "engine/fs/Files.h"
#include "tests/Mod/DivivurOravEroruvAra/UI/Blockly/BlocklyFixture.h"

namespace tovimar::ruz::blockly {
namespace {

using testing::ElementsAre;

std::vector<std::string> Names(const FileManager& manager) {
  std::vector<std::string> names;
  for (const Value& file : manager.GetFileList()) names.push_back(file["filename"].TextOr());
  return names;
}

class FileManagerTest : public BlocklyTest {
 protected:
  FileManagerTest() {
    EXPECT_TRUE(fs::CreateFolder(folder_ / "sub.xml"));
    EXPECT_TRUE(fs::WriteFile(folder_ / "a.xml", "<Blockly/>"));
    EXPECT_TRUE(fs::WriteFile(folder_ / "B.XML", "upper"));
    EXPECT_TRUE(fs::WriteFile(folder_ / "notes.txt", "text"));
    manager_.SwitchDirectory(folder_.string());
  }

  fs::Path folder_ = fs::Resolve("world/blockly");
  FileManager manager_;
};

TEST_F(FileManagerTest, AFolderListsItsXmlFilesAndAlwaysTheDefaultFile) {
  EXPECT_THAT(Names(manager_), ElementsAre("a.xml", "index.xml"));
  EXPECT_EQ(manager_.Load("index.xml"), "");
  EXPECT_EQ(manager_.Load("a.xml"), "<Blockly/>");

  // The folder that is current is not read again: a text read before stays.
  ASSERT_TRUE(fs::WriteFile(folder_ / "a.xml", "changed"));
  ASSERT_TRUE(fs::WriteFile(folder_ / "c.xml", "new"));
  manager_.SwitchDirectory(folder_.string());
  EXPECT_EQ(manager_.Load("a.xml"), "<Blockly/>");
  EXPECT_THAT(Names(manager_), ElementsAre("a.xml", "index.xml"));

  // A folder that does not exist lists the default file alone.
  manager_.SwitchDirectory((folder_ / "missing").string());
  EXPECT_THAT(Names(manager_), ElementsAre("index.xml"));
}

TEST_F(FileManagerTest, NewFilesTakeTheExtensionAndRefuseNamesThatLeaveTheFolder) {
  ASSERT_NE(manager_.NewFile("x"), nullptr);
  EXPECT_EQ(manager_.NewFile("x.xml"), nullptr);
  const WorkspaceFile* upper = manager_.NewFile("y.XML");
  ASSERT_NE(upper, nullptr);
  EXPECT_EQ(upper->filename, "y.XML.xml");
  EXPECT_EQ(upper->filepath, (folder_ / "y.XML.xml").string());
  for (const char* refused : {"", "../escape", "a/b", "a\\b", ".", ".."}) {
    EXPECT_EQ(manager_.NewFile(refused), nullptr) << refused;
    EXPECT_TRUE(ui::RefuseFileName(refused)) << refused;
  }
  EXPECT_THAT(Names(manager_), ElementsAre("a.xml", "index.xml", "x.xml", "y.XML.xml"));
  // Nothing reaches the disk before a save.
  EXPECT_FALSE(fs::Exists(folder_ / "x.xml"));
}

TEST_F(FileManagerTest, EditingSavesTheCurrentFileOnlyWhenItHoldsAText) {
  manager_.EditFile("a.xml");
  EXPECT_EQ(manager_.FileName, "a.xml");
  ASSERT_TRUE(manager_.Save("<Blockly offsetX=\"4\"/>"));
  EXPECT_EQ(fs::ReadFile(folder_ / "a.xml").ValueOr(""), "<Blockly offsetX=\"4\"/>");

  // The current name survives a change of folder; its record there was never read, so switching
  // files must not write "" over it.
  const fs::Path other = fs::Resolve("other/blockly");
  ASSERT_TRUE(fs::CreateFolder(other));
  ASSERT_TRUE(fs::WriteFile(other / "a.xml", "keep"));
  manager_.SwitchDirectory(other.string());
  manager_.EditFile("index.xml");
  EXPECT_EQ(fs::ReadFile(other / "a.xml").ValueOr(""), "keep");
  EXPECT_EQ(manager_.FileName, "index.xml");

  // Saving creates the folder when it is gone.
  ASSERT_TRUE(fs::RemoveFolder(other));
  ASSERT_TRUE(manager_.Save("<Blockly/>"));
  EXPECT_EQ(fs::ReadFile(other / "index.xml").ValueOr(""), "<Blockly/>");
}

TEST_F(FileManagerTest, AFailedWriteAndAMissingRecordReportFalse) {
  manager_.FileName = "none.xml";
  EXPECT_FALSE(manager_.Save("x"));

  // A folder that cannot be made, under a plain file.
  ASSERT_TRUE(fs::WriteFile("plain", "file"));
  manager_.SwitchDirectory(fs::Resolve("plain/blockly").string());
  manager_.EditFile("index.xml");
  EXPECT_FALSE(manager_.Save("<Blockly/>"));
}

TEST_F(FileManagerTest, DeletingRemovesTheFileAndItsRecord) {
  manager_.DeleteFile("a.xml");
  EXPECT_FALSE(fs::Exists(folder_ / "a.xml"));
  EXPECT_THAT(Names(manager_), ElementsAre("index.xml"));
  manager_.DeleteFile("unknown.xml");
  EXPECT_THAT(Names(manager_), ElementsAre("index.xml"));
}

TEST_F(FileManagerTest, EditingLoadsTheFileIntoTheEditor) {
  Add("boolean");
  const std::string saved = editor_->SaveToXmlNodeText();
  ASSERT_TRUE(fs::WriteFile(folder_ / "a.xml", saved));
  editor_->ClearBlocks();
  manager_.SwitchDirectory(folder_.string() + "/");  // a new folder: the texts are read afresh
  manager_.SetBlockly(editor_);
  manager_.EditFile("a.xml");
  ASSERT_EQ(editor_->GetBlocks().size(), 1u);
  EXPECT_EQ(editor_->GetBlocks()[0]->GetType(), "boolean");
}

}  // namespace
}  // namespace tovimar::ruz::blockly
