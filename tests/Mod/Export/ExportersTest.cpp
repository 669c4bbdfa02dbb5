/*
 * Runs the STL and Kelvo exporters inside a started host and checks what they leave behind: files,
 * notices, log lines, opened pages and uploads. The fixture enters a new world, builds a small
 * slab of red blocks and selects it, so a test that selects nothing else exports that slab. Typed
 * commands go through Run, the STL dialog through OpenStlDialog, and some tests call the kelvo
 * functions directly. Output lands in the world folder or the data folder, depending on the
 * exporter and the name, which is why the tests look in both.
 */
#include "Mod/KelvoExporter/Export.h"
#include "Mod/KelvoExporter/KelvoExporter.h"
#include "Mod/KelvoExporter/Textures.h"
#include "Mod/STLExporter/STLExporter.h"
#include "Mod/STLExporter/SaveSTLDialog.h"
#include "engine/data/Xml.h"
#include "engine/fs/Zip.h"
#include "host/blocks/BlockTypes.h"
#include "host/core/CommandManager.h"
#include "host/core/GameLogic.h"
#include "host/items/Inventory.h"
#include "host/ui/PageManager.h"
#include "tests/support/host/HostTest.h"
#include "tests/support/kelvo/Blocks.h"
#include "tests/support/kelvo/KelvoReader.h"
#include "tests/support/local/LocalPlatform.h"
#include "tests/support/models/Measure.h"

namespace tovimar {
namespace {

using test::ReadFile;
using test::ReadKelvo;
using test::WriteFile;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

/// Registers the block to which the STL dialog hands a file.
class CadBlockMod : public host::ModBase {
 public:
  CadBlockMod() : ModBase("CadBlock", "") {}
  void Init() override {
    filter_ = host::GameLogic::GetFilters().AddFilter("block_types", [](Args arguments) {
      // Changes the document in place, below the first child of its root, and hands the same
      // argument back as the filter's result.
      arguments[0].AsObject<host::XmlDocument>()->root.Child()->children.push_back(
          {.name = "block", .attr = {{"id", 10513}, {"name", "ZAZOVUCodeBlock"}}});
      return arguments[0];
    });
  }

 private:
  Subscription filter_;
};

class ExportersTest : public test::HostTest {
 protected:
  // The platform address has to be in the settings before Restart and StartHost, so that the
  // exporters start with the local platform.
  ExportersTest() {
    environment_.settings["platform_url"] = platform_.Url();
    Restart();
    StartHost<CadBlockMod, kelvo::KelvoExporter, stl::STLExporter>();
    world_ = EnterNewWorld("my world");
    // The second triple is added to the first, so the slab runs from 19210 5 19210 to 19212 6
    // 19210: 3 by 2 by 1, six blocks. 3840 is 0xf00, red.
    Run("/setblock 19210 5 19210 (2 1 0) ColorBlock:3840");
    Run("/select 19210 5 19210 (2 1 0)");
    watch_ = host::GameLogic::GetFilters().AddFilter(
        "file_exported", [this](Args arguments) { exported_.push_back(arguments[1].TextOr()); });
    // Drops whatever the set-up itself reported, because tests compare the whole list of notices.
    notices_.clear();
  }

  // Expects only that the command was accepted. A failed export passes here too, so tests of
  // failures look at files, notices and exported_ instead.
  static void Run(std::string_view line) {
    const auto ran = Use<host::CommandManager>().RunTyped(line);
    EXPECT_TRUE(ran) << line << ": " << ran.Message();
  }

  // The filter must answer nil and have opened the page by the time it returns, since the page is
  // looked up by name right after.
  static std::shared_ptr<host::Page> OpenStlDialog(std::string_view typed) {
    EXPECT_TRUE(host::ApplyFilters("select_exporter", {"STL"}).IsNil());
    const auto page = host::FindPage(stl::SaveSTLDialog::kPageName);
    page->SetValue("text", typed);
    return page;
  }

  test::LocalPlatform platform_;
  std::filesystem::path world_;
  std::vector<std::string> exported_;
  // Declared after exported_ and so destroyed before it: the callback writes to that list.
  Subscription watch_;
};

TEST_F(ExportersTest, StlNamesAndUnitsFollowTheCommand) {
  struct Case {
    const char* text;
    const char* file;
    double blockLength;
  };
  // The first word is the name and the second the length of a block. "abc" is no number and leaves
  // the default of 0.25. A missing .stl is appended, so b.x becomes b.x.stl, and quotes allow a
  // space in the name.
  for (const auto& [text, file, length] :
       {Case{"", "default.stl", 0.25}, Case{"a.stl abc", "a.stl", 0.25},
        Case{"-native b.x 10", "b.x.stl", 10}, Case{"-binary \"c d\" 2 false", "c d.stl", 2}}) {
    Run(fmt::format("/stlexporter {}", text));
    // Six blocks have a volume of 6 * length^3: 0.09375 at 0.25, 48 at 2 and 6000 at 10.
    EXPECT_NEAR(test::ReadWithAdmesh(data_ / file).volume, 6 * std::pow(length, 3), 1e-2) << text;
    EXPECT_EQ(exported_.back(), file);
  }
}

TEST_F(ExportersTest, AFailedStlExportNeitherOverwritesNorUploadsNorReports) {
  WriteFile(data_ / "old.stl", "older");
  WriteFile(data_ / "broken.bmax", "<kx:blocktemplate>");
  WriteFile(data_ / "broken.stl", "older");
  // Each input fails for its own reason: old.bmax does not exist, broken.bmax holds an element
  // that is not closed, and old.stl/x needs a folder where a file stands. The trailing true asks
  // for an upload.
  for (const char* text : {"old.bmax", "old.bmax 1 true", "broken.bmax", "old.stl/x 1 true"}) {
    Run(fmt::format("/stlexporter {}", text));
  }
  EXPECT_EQ(ReadFile(data_ / "old.stl") + ReadFile(data_ / "broken.stl"), "olderolder");
  EXPECT_THAT(exported_, IsEmpty());
  EXPECT_THAT(notices_, IsEmpty());
}

TEST_F(ExportersTest, AnStlExportWithNothingSelectedSaysSoAndWritesNothing) {
  // Undoes the fixture's selection, so the command has no blocks to work on.
  Run("/select -clear");
  Run("/stlexporter none.stl");
  EXPECT_FALSE(std::filesystem::exists(data_ / "none.stl"));
  EXPECT_THAT(exported_, IsEmpty());
  EXPECT_THAT(notices_, ElementsAre(HasSubstr("没有选中的方块")));
}

TEST_F(ExportersTest, TheShareSitesAnswerIsNotTrusted) {
  // The id holds a space and an ampersand. It has to be percent-encoded in the opened address, or
  // the ampersand would end the fileId parameter early.
  platform_->AddFault(
      {.on = {"POST", "/upload3DFile"}, .status = 200, .body = R"({"data":{"file_id":"a b&c"}})"});
  Run("/stlexporter test 1 true");
  ASSERT_TRUE(RunUntil([&] { return !opened_.empty(); }));
  EXPECT_THAT(opened_, ElementsAre(platform_.Url("/client/upload3D?fileId=a%20b%26c")));

  platform_.GoDown();
  Run("/stlexporter test 1 true");
  EXPECT_TRUE(RunUntil([&] { return notices_.back() == "上传stl文件失败."; }));
  // Neither the upload that succeeded nor the one that failed is announced through file_exported,
  // so the list is still empty after both.
  EXPECT_THAT(exported_, IsEmpty());
}

TEST_F(ExportersTest, ScriptsAndPeersNeitherWriteOutsideTheDataFolderNorUpload) {
  const test::TempFolder outside;
  // Both spellings name a place outside the data folder, one as an absolute path and one by
  // climbing with "..".
  for (const std::string& text :
       {(outside / "a").string(), "../" + outside.Path().filename().string() + "/a"}) {
    EXPECT_FALSE(host::GameLogic::RunCommand("stlexporter", text));
    EXPECT_FALSE(host::GameLogic::RunCommand("kelvoexporter", text));
  }
  EXPECT_TRUE(std::filesystem::is_empty(outside.Path()));
  // Typed commands may upload, as the test above does through Run, but the same request through
  // RunCommand is refused. The plain names that follow succeed, so the commands themselves are not
  // blocked.
  EXPECT_FALSE(host::GameLogic::RunCommand("stlexporter", "a 1 true"));
  EXPECT_TRUE(host::GameLogic::RunCommand("stlexporter", "a"));
  EXPECT_TRUE(host::GameLogic::RunCommand("kelvoexporter", "a"));
}

TEST_F(ExportersTest, TheStlDialogHandsAnyNameToTheCadBlockAsPlainText) {
  const std::string name = R"(it's "a\ car')--.stl)";
  OpenStlDialog(name)->Invoke("OnImportToCadBlock");
  EXPECT_TRUE(std::filesystem::exists(world_ / name));
  // Both kinds of quote and the backslash are escaped inside the single-quoted literal. Unescaped,
  // the ') in the name would close the call and the -- would turn the rest into a comment.
  EXPECT_EQ(Use<host::Inventory>().RightHand().data["zemCode"],
            R"(importStl('it\'s \"a\\ car\')--.stl'))");
}

TEST_F(ExportersTest, TheStlDialogExportsNothingForABadUnitAnEmptyNameOrACancel) {
  OpenStlDialog("")->Invoke("OnOK");
  const auto page = OpenStlDialog("test");
  // 10001 is one above the limit. The page stays open after the message, and closing it then
  // stands for the cancel.
  page->Invoke("OnSave", {10001});
  EXPECT_EQ(host::FindPage("MessageBox")->GetText("text"), "the max value is 10000!");
  EXPECT_TRUE(page->IsOpen());
  page->CloseWindow();
  EXPECT_THAT(exported_, IsEmpty());
}

TEST_F(ExportersTest, KelvoOutputNamesShareOneBase) {
  // A trailing .x or .xml is removed to get the base, while .stl stays, so b.stl gives b.stl.x and
  // b.stl.xml. A name under temp goes to the data folder instead of the world, and its backslash
  // counts as a separator.
  for (const auto& [typed, base] : {std::pair("a.xml", world_ / "a"),
                                    {"b.stl", world_ / "b.stl"},
                                    {"temp\\c.x", data_ / "temp/c"}}) {
    Run(fmt::format("/kelvoexporter {}", typed));
    EXPECT_EQ(ReadKelvo(base.string() + ".x").vertices.size(), 24) << typed;
    // The descriptor names its model by the bare file name, without a folder.
    EXPECT_THAT(ReadFile(base.string() + ".xml"),
                HasSubstr("filename=\"" + base.filename().string() + ".x\""));
  }
}

TEST_F(ExportersTest, AFailedKelvoExportClaimsNoSuccessAndListsOnlyWhatIsThere) {
  WriteFile(data_ / "big.bmax", common::ToPlainBlockFile(test::Chequered(19)));
  // A folder with the name of the output makes the write fail.
  std::filesystem::create_directory(data_ / "taken.x");
  EXPECT_FALSE(kelvo::Export({.input = "big.bmax", .output = "taken"}));
  EXPECT_FALSE(kelvo::ConvertBlocksToKelvo(test::Solid({2, 1, 1}), "taken.x"));
  EXPECT_FALSE(kelvo::Export({.input = "missing.bmax"}));
  EXPECT_FALSE(kelvo::ConvertBlocksToKelvo({{{0, 0, 0}, host::block_id::kMovieClip}}, "movie.x"));
  EXPECT_THAT(log_.Text(), HasSubstr("actor model not found in movie"));
  EXPECT_THAT(notices_, IsEmpty());

  // Blocks one of the reduced levels. The export still succeeds with the others, and the
  // descriptor must not list the level that could not be written.
  std::filesystem::create_directory(data_ / "big_LOD15.x");
  EXPECT_TRUE(kelvo::Export({.input = "big.bmax"}));
  const xml::Node descriptor = *xml::ParseFile("big.xml");
  std::vector<std::string> files;
  for (const xml::Node* level : xml::Select(descriptor, "/mesh/submesh")) {
    files.push_back(level->attr["filename"].TextOr());
  }
  EXPECT_THAT(files, ElementsAre("big.x", "big_LOD30.x"));

  // Here only the descriptor is blocked. The model counts as exported, and the notice names bare.x
  // because there is no bare.xml file to point to.
  std::filesystem::create_directory(data_ / "bare.xml");
  EXPECT_TRUE(kelvo::Export({.output = "bare"}));
  EXPECT_THAT(notices_.back(), testing::EndsWith("bare.x"));
}

TEST_F(ExportersTest, ADescriptorNeverReplacesTheWorldsOwnFiles) {
  const std::string tag = ReadFile(world_ / "tag.xml");
  Run("/kelvoexporter tag");
  EXPECT_EQ(ReadFile(world_ / "tag.xml"), tag);
  EXPECT_THAT(notices_, ElementsAre(HasSubstr("不能覆盖")));
}

TEST_F(ExportersTest, TheArchiveHoldsBlocksModelDescriptorAndTextures) {
  // This cell lies inside the selected slab, so the bone replaces one of its six blocks and is
  // exported with the rest.
  Run("/setblock 19210 6 19210 Bone:4 head");
  ASSERT_TRUE(kelvo::Export({.output = "temp/output.x", .zipArchive = true}));
  // The archive may appear only after Export has returned, hence the wait.
  ASSERT_TRUE(RunUntil([&] { return fs::IsFile("temp/output.zip"); }));
  const zip::Reader archive = *zip::Reader::Open("temp/output.zip");
  std::vector<std::string> names;
  for (const zip::Entry& entry : archive.Entries()) names.push_back(entry.name);
  EXPECT_THAT(names,
              testing::UnorderedElementsAre("output/output.bmax", "output/output.x",
                                            "output/output.xml", "output/Texture/blocks/snow.png"));

  // Exports the block file that was packed, which shows that the bone's name survives being saved.
  Run("/exportxfile temp/output/output.bmax");
  EXPECT_EQ(ReadKelvo(data_ / "temp/output/output.x").bones.at(0).name, "head");
}

TEST_F(ExportersTest, MissingTexturesAreFetchedBeforeTheyAreCopied) {
  platform_->AddFault(
      {.on = {"GET", "/assets/update/Texture/far.png"}, .status = 200, .body = "P"});
  bool copied = false;
  kelvo::CopyTextures({"Texture/far.png", "Texture/nowhere.png", "../up.png"}, "out",
                      [&] { copied = true; });
  // The callback has to come even though nowhere.png cannot be fetched and one path climbs out of
  // the folder.
  ASSERT_TRUE(RunUntil([&] { return copied; }));
  EXPECT_EQ(ReadFile(data_ / "out/Texture/far.png"), "P");
  EXPECT_FALSE(fs::Exists("out/Texture/nowhere.png"));
}

TEST_F(ExportersTest, GivenBlocksAreWrittenTexturedAndTurnedRound) {
  ASSERT_TRUE(kelvo::ConvertBlocksToKelvo(test::Solid({2, 1, 1}), "given.bin", true));
  const test::KelvoFile file = ReadKelvo(data_ / "given.x");
  // Two unit blocks give -2: the triangles wind the opposite way from the other exports, whose
  // volumes are positive. The .bin of the given name was replaced by .x.
  EXPECT_NEAR(file.Volume(), -2, 1e-6);
  EXPECT_THAT(file.vertices.at(1).uv, ElementsAre(1, 1));
}

TEST_F(ExportersTest, ForeignModelsAreConvertedButNeverOverwritten) {
  Run("/stlexporter -b shape 1");
  std::filesystem::copy(data_ / "shape.stl", world_ / "shape.stl");
  Run("/exportxfile shape.stl");
  EXPECT_NEAR(ReadKelvo(world_ / "shape.x").Volume(), 6, 1e-4);
  EXPECT_THAT(notices_,
              ElementsAre(HasSubstr("成功导出STL文件到shape.stl"), HasSubstr("文件导出到 ")));

  const std::string obj = "# a triangle\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
  // The file has no extension, so its format can only be told from its content. The result goes
  // beside it as bare.x.
  WriteFile(world_ / "bare", obj);
  Run("/exportxfile bare");
  EXPECT_EQ(ReadFile(world_ / "bare"), obj);
  EXPECT_EQ(ReadKelvo(world_ / "bare.x").triangles.size(), 1);

  WriteFile(world_ / "junk.fbx", "junk");
  notices_.clear();
  // shape.x is already in the target format and would be its own output, junk.fbx cannot be parsed
  // and missing.fbx does not exist. None may claim success.
  for (const char* name : {"shape.x", "junk.fbx", "missing.fbx"})
    Run(fmt::format("/exportxfile {}", name));
  EXPECT_THAT(notices_, IsEmpty());
  EXPECT_THAT(log_.Text(), HasSubstr("file not found for missing.fbx"));
}

TEST_F(ExportersTest, AnFbxModelKeepsItsPlaceAndColour) {
  // A unit square in one polygon. FBX marks the last corner of a polygon by storing -(index + 1),
  // so -4 stands for corner 3. The model node moves it by 5 along z, and the material is blue.
  WriteFile(world_ / "tile.fbx", R"(; FBX 7.4.0 project file
FBXHeaderExtension: {
  FBXVersion: 7400
}
Objects: {
  Geometry: 1, "Geometry::tile", "Mesh" {
    Vertices: *12 { a: 0,0,0,1,0,0,1,1,0,0,1,0 }
    PolygonVertexIndex: *4 { a: 0,1,2,-4 }
    LayerElementMaterial: 0 {
      MappingInformationType: "AllSame"
      ReferenceInformationType: "IndexToDirect"
      Materials: *1 { a: 0 }
    }
    Layer: 0 {
      LayerElement: {
        Type: "LayerElementMaterial"
        TypedIndex: 0
      }
    }
  }
  Model: 2, "Model::tile", "Mesh" {
    Properties70: {
      P: "Lcl Translation", "Lcl Translation", "", "A",0,0,5
    }
  }
  Material: 3, "Material::blue", "" {
    Properties70: {
      P: "DiffuseColor", "Color", "", "A",0,0,1
    }
  }
}
Connections: {
  C: "OO",2,0
  C: "OO",1,2
  C: "OO",3,2
}
)");
  Run("/exportxfile tile.fbx");
  const test::KelvoFile file = ReadKelvo(world_ / "tile.x");
  // The square is split into two triangles, with the node's shift already applied to the corners
  // and the material's colour stored in them.
  ASSERT_EQ(file.triangles.size(), 2);
  EXPECT_EQ(file.vertices.at(0).pos[2], 5);
  EXPECT_EQ(file.vertices.at(0).color, 0xff0000ff);
}

TEST_F(ExportersTest, ASoleModelBlockIsExportedAsItsModel) {
  WriteFile(world_ / "box.bmax", common::ToPlainBlockFile(test::Chequered(2)));
  Run("/setblock 19215 5 19215 BlockModel box.bmax");
  Run("/select 19215 5 19215");
  Run("/kelvoexporter held");
  // Chequered(2) shows 6 * 2 * 2 = 24 squares of two triangles each. The model block itself adds
  // nothing.
  EXPECT_EQ(ReadKelvo(world_ / "held.x").triangles.size(), 48);
  EXPECT_FALSE(fs::Exists(world_ / "held.xml"));

  const std::string tag = ReadFile(world_ / "tag.xml");
  // Not refused as it is for ordinary blocks: this path writes no descriptor, so only tag.x is
  // touched.
  Run("/kelvoexporter tag.xml");
  EXPECT_EQ(ReadFile(world_ / "tag.xml"), tag);
  EXPECT_EQ(ReadKelvo(world_ / "tag.x").triangles.size(), 48);
}

}  // namespace
}  // namespace tovimar
