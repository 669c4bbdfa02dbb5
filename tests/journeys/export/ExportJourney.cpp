/*
 * Drives block export from end to end, both inside the running app and through the command-line
 * program. The in-app tests place and select blocks in a fresh world, go through dialogs or chat
 * commands, then read the written files back. The command-line tests work in a temporary folder
 * and check exit status, messages and output. Expected volumes and triangle counts follow from the
 * number of blocks placed, and STL files also pass through admesh.
 */
#include "engine/fs/Files.h"
#include "engine/fs/Zip.h"
#include "host/blocks/BlockEngine.h"
#include "host/core/GameLogic.h"
#include "host/ui/PageManager.h"
#include "tests/support/app/Journey.h"
#include "tests/support/kelvo/Blocks.h"
#include "tests/support/kelvo/KelvoReader.h"
#include "tests/support/local/LocalPlatform.h"
#include "tests/support/process/Process.h"
#include "tests/support/vudod/Shortcuts.h"

namespace tovimar::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using Animation = KelvoFile::Animation;

/// The volume of an STL file in which admesh finds nothing to mend.
double SoundVolume(const fs::Path& file) {
  const std::string report = RunProgram({"admesh", file}).output;
  // Takes the number after the first colon that follows the label; stod skips the padding and
  // stops where the number ends.
  const auto figure = [&](std::string_view label) {
    return std::stod(report.substr(report.find(':', report.find(label)) + 1));
  };
  // A fault fails the test without ending it, so the volume is still returned and compared.
  for (const char* fault :
       {"Total disconnected facets", "Facets reversed", "Backwards edges", "Normals fixed"}) {
    EXPECT_EQ(figure(fault), 0) << fault << " in " << file;
  }
  return figure("Volume");
}

class ExportJourney : public Journey {
 protected:
  ExportJourney() : app_(Start({{"platform_url", platform_.Url()}})) {
    app_.Activate();
    EnterWorld(CreateWorld("my world"));
    world_ = host::GameLogic::GetWorldDirectory();
    // The bracketed figures are added to the start cell, so (1 1 2) fills 2 x 2 x 3 = 12 blocks,
    // the volume the STL dialog test expects.
    app_.Command("/setblock 19204 5 19199 (1 1 2) ColorBlock:3891");
    app_.Command("/select 19204 5 19199 (1 1 2)");
  }

  void Choose(std::string_view exporter, std::string_view dialog) {
    app_.Command("/export");
    app_.UntilPage("ExportDialog");
    app_.Shot("export-choice");
    app_.Click(exporter);
    app_.UntilPage(dialog);
  }

  // Must be declared before app_: members are initialised in this order, and app_ is started with
  // this platform's address.
  LocalPlatform platform_;
  App& app_;
  fs::Path world_;
};

TEST_F(ExportJourney, ASelectionBecomesAKelvoModelAndALargeOneGetsLevels) {
  Choose("Kelvo", "SaveFileDialog");
  app_.Shot("export-kelvo");
  app_.Key("Return");
  app_.Until("成功导出Kelvo文件到");
  app_.Shot("export-kelvo-done");
  // 3891 is 0xf33, and doubling each hex digit gives ff3333 under full alpha.
  EXPECT_EQ(ReadKelvo(world_ / "test.x").vertices.at(0).color, 0xffff3333);
  EXPECT_THAT(ReadFile(world_ / "test.xml"), HasSubstr(R"(loddist="5" filename="test.x")"));

  // Lays a checkerboard of two-high columns. Since i is even, z % 2 shifts the odd rows by one: i
  // = 42 gives z = 1 and x = 3. No two columns touch side to side, so their sides stay exposed and
  // the mesh grows large.
  for (int i = 0; i < 40 * 40; i += 2) {
    const int z = i / 40;
    const int x = i % 40 + z % 2;
    host::GameLogic::RunCommand(
        fmt::format("/setblock {} 9 {} (0 1 0) Stone", 19300 + x, 19300 + z));
  }
  app_.Command("/setblock 19300 7 19300 (39 1 39) Dirt");
  app_.Command("/select 19300 7 19300 (39 3 39)");
  Choose("Kelvo", "SaveFileDialog");
  app_.Click("browse");
  // The first half of this test saved test.x into the same world folder, so the browser has it to
  // list.
  app_.Until("test.x");
  app_.Click("Kelvo模型(*.x)");
  EXPECT_FALSE(app_.Shows("tag.xml"));
  app_.Type("filename", "large");
  app_.Click("accept");
  app_.Click("save");
  // Only the first pair names its type; the braced ones take theirs from it. The limits come to
  // 8000, 4000 and 1000 triangles.
  for (const auto& [meter, budget] : {std::pair(15, 4000), {30, 2000}, {100, 500}}) {
    const std::string name = fmt::format("large_LOD{}.x", meter);
    EXPECT_LE(ReadKelvo(world_ / name).triangles.size(), 2 * budget);
    EXPECT_THAT(ReadFile(world_ / "large.xml"), HasSubstr(name));
  }
}

TEST_F(ExportJourney, TwoChainedMovieBlocksGiveBothAnimations) {
  const auto sample = fs::FindResource("Mod/KelvoExporter/test/test_muti_movie_block.bmax");
  const common::BlockFile movie = *common::BlockFile::Load(sample.value());
  for (const common::BlockRow& row : movie.rows) {
    // Shifts the sample's own coordinates to the spot that the selection below covers.
    Use<host::BlockEngine>().SetBlock(row.pos + common::Cell{19210, 5, 19210},
                                      {*row.blockId, *row.blockData}, 0, row.blockContent);
  }
  app_.Command("/select 19210 5 19210 (2 0 1)");
  app_.Command("/kelvoexporter walk.x");
  const KelvoFile file = ReadKelvo(world_ / "walk.x");
  // The second animation runs from 3000 to 4500, starting 1000 after the first ends. The bone's
  // last three keys are its start, its middle (3750) and its end.
  EXPECT_THAT(file.animations, ElementsAre(Animation{0, 0, 2000, 0}, Animation{4, 3000, 4500, 4}));
  EXPECT_THAT(file.bones.at(2).rotation.times, ElementsAre(0, 0, 3000, 3750, 4500));
}

TEST_F(ExportJourney, TheStlDialogBrowsesSavesAndUploads) {
  // Gives the browser a file to pick; the export must replace this text, since the mesh is later
  // read from the same path.
  WriteFile(world_ / "models/car.stl", "older");
  Choose("STL", "SaveSTLDialog.ShowPage");
  app_.Shot("export-stl");
  app_.Click("browse");
  app_.UntilPage("OpenFileDialog");
  // Nothing is chosen yet, so this must ask for a file and keep the dialog open for the clicks
  // that follow.
  app_.Click("accept");
  app_.Until("请选择一个文件");
  app_.Shot("export-browse");
  app_.Click("models");
  app_.Click("car.stl");
  app_.Click("accept");
  app_.Click("upload");
  app_.Until([&] { return !app_.opened.empty(); });

  EXPECT_NEAR(SoundVolume(world_ / "models/car.stl"), 12, 1e-4);
  const std::string page = platform_.Url("/client/upload3D?fileId=");
  // Has to stop the test on failure, because the id is cut out by the length of this prefix.
  ASSERT_TRUE(app_.opened.back().starts_with(page));
  const std::string id = app_.opened.back().substr(page.size());
  EXPECT_THAT(platform_.Call("GET", "/client/upload3D?fileId=" + id).body, HasSubstr(id + ".stl"));
  EXPECT_EQ(platform_.Call("GET", "/api/file/" + id + ".stl").body,
            ReadFile(world_ / "models/car.stl"));
}

TEST_F(ExportJourney, CommandsConvertABlockModelFile) {
  WriteFile(app_.data / "test.bmax", common::ToPlainBlockFile(Solid({3, 1, 1})));
  app_.Command("/stlexporter -b test.bmax 2");
  // Binary STL has an 80-byte header, a 4-byte count and 50 bytes per triangle. Three blocks in a
  // row show 3 x 6 - 4 = 14 faces, hence 28 triangles.
  EXPECT_EQ(ReadFile(app_.data / "test.stl").size(), 84 + 50 * 28);
  // The argument 2 doubles every edge: 3 x 2 x 2 x 2 = 24.
  EXPECT_NEAR(SoundVolume(app_.data / "test.stl"), 24, 1e-4);
  app_.Command("/exportxfile test.bmax");
  // Twelve rather than 28, as faces in one plane are merged here: six rectangles of two triangles.
  EXPECT_EQ(ReadKelvo(app_.data / "test.x").triangles.size(), 12);
}

class ConvertJourney : public testing::Test {
 protected:
  // Runs in the temporary folder, so relative names in the arguments resolve there.
  Finished Tovimar(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), Program("tovimar"));
    return RunProgram(arguments, {}, {.folder = folder_.Path()});
  }
  void Succeeds(std::vector<std::string> arguments) {
    const Finished run = Tovimar(std::move(arguments));
    EXPECT_EQ(run.status, 0) << run.errors;
  }

  TempFolder folder_;
};

TEST_F(ConvertJourney, AColouredScriptKeepsItsColoursAndPlacesThroughBlocksToKelvo) {
  WriteFile(folder_ / "two.cad.zem",
            "push() color({1,0,0}) cube(1) pop()\n"
            "push() translate({3,0,0}) color({0,0,1}) cube(1) pop()");
  Succeeds({"voxelize", "two.cad.zem", "--length", "32", "-o", "two.bmax"});
  Succeeds({"export", "two.bmax", "-o", "two.x"});
  const KelvoFile file = ReadKelvo(folder_ / "two.x");
  // Without this an empty model would pass, as the loop would check nothing.
  ASSERT_FALSE(file.vertices.empty());
  for (const KelvoFile::Vertex& vertex : file.vertices) {
    // The model straddles x = 0, with the red cube on the negative side and the blue one on the
    // positive.
    const std::uint32_t channel = vertex.pos[0] < 0 ? 0xff0000 : 0xff;
    // The cube's own channel may have any strength above zero; the other two must be zero and
    // alpha full.
    ASSERT_TRUE((vertex.color & channel) != 0 && (vertex.color & ~channel) == 0xff000000);
  }
}

TEST_F(ConvertJourney, BlocksBecomeSoundStlAndEitherKindOfStlBecomesBlocks) {
  WriteFile(folder_ / "in.bmax", common::ToPlainBlockFile(Solid({2, 2, 2})));
  Succeeds({"export", "in.bmax", "-o", "text.stl", "--unit", "5"});
  Succeeds({"export", "in.bmax", "-o", "binary.stl", "--binary"});
  // Two blocks of 5 make an edge of 10, so 1000. Without --unit the same cube comes out with edges
  // of 1.
  EXPECT_NEAR(SoundVolume(folder_ / "text.stl"), 1000, 1e-2);
  EXPECT_NEAR(SoundVolume(folder_ / "binary.stl"), 1, 1e-5);
  for (const char* input : {"text.stl", "binary.stl"}) {
    // Length 4 spans positions 0 to 4, five per edge, and only the shell is filled: 125 - 27 = 98.
    // Both inputs agree although their sizes differ tenfold.
    EXPECT_EQ(Tovimar({"voxelize", input, "--length", "4", "-o", "out.bmax"}).output,
              "wrote 98 blocks to out.bmax\n");
  }
}

TEST_F(ConvertJourney, AColourStlGivesBlocksOfItsColour) {
  WriteFile(
      folder_ / "green.colorstl",
      "facet normal 0 0 1\nvertex 0 0 0 0 1 0\nvertex 1 0 0 0 1 0\nvertex 0 1 0 0 1 0\nendfacet");
  Succeeds({"voxelize", "green.colorstl", "--length", "4", "-o", "green.bmax"});
  // 240 is 0x0f0, pure green, and x = 4 is the far end of a length of 4.
  EXPECT_THAT(ReadFile(folder_ / "green.bmax"), HasSubstr("{4,0,0,10,240}"));
}

TEST_F(ConvertJourney, AnArchiveHoldsTheBlocksTheTexturedModelAndItsTextures) {
  WriteFile(folder_ / "in.bmax", common::ToPlainBlockFile(Solid({3, 1, 1})));
  Succeeds({"export", "in.bmax", "-o", "temp/output.x", "--zip", "--no-scale"});
  const zip::Reader archive = *zip::Reader::Open(folder_ / "temp/output.zip");
  std::vector<std::string> names;
  for (const zip::Entry& entry : archive.Entries()) names.push_back(entry.name);
  EXPECT_THAT(names,
              testing::UnorderedElementsAre("output/output.bmax", "output/output.x",
                                            "output/output.xml", "output/Texture/blocks/snow.png"));
  const KelvoFile model = ReadKelvo(folder_ / "temp/output/output.x");
  // All 14 outer faces stay separate in the textured model, unlike the merged 12 triangles of the
  // plain one.
  EXPECT_EQ(model.triangles.size(), 28);
  EXPECT_NEAR(model.Volume(), 3, 1e-6);

  // A plain file holds the name the texture folder needs, so the texture cannot be written and the
  // run must fail.
  WriteFile(folder_ / "taken/Texture", "a file");
  const Finished run = Tovimar({"export", "in.bmax", "-o", "taken/model.x", "--textures"});
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.errors, HasSubstr("snow.png is missing"));
}

TEST_F(ConvertJourney, BadInputIsExplainedAndLeavesTheOutputAlone) {
  WriteFile(folder_ / "empty.stl", "");
  WriteFile(folder_ / "flat.stl", "facet vertex nan 0 0\nendfacet");
  WriteFile(folder_ / "bad.zem", "cube(");
  WriteFile(folder_ / "none.bmax", BlockFileOf("{}"));
  WriteFile(folder_ / "cut.bmax", BlockFileOf("{{0,0,0}"));
  WriteFile(folder_ / "README.md", "# This is no model");
  const std::array<std::string, 3> cases[] = {
      {"voxelize", "README.md", "o.bmax"}, {"voxelize", "missing.stl", "o.bmax"},
      {"voxelize", "empty.stl", "o.bmax"}, {"voxelize", "flat.stl", "o.bmax"},
      {"voxelize", "bad.zem", "o.bmax"},   {"export", "missing.bmax", "o.stl"},
      {"export", "none.bmax", "o.x"},      {"export", "cut.bmax", "o.stl"}};
  for (const auto& [command, input, output] : cases) {
    // Written afresh for each case, as several share an output name; a failed run must leave it
    // untouched.
    WriteFile(folder_ / output, "older");
    const Finished run = Tovimar({command, input, "-o", output});
    EXPECT_EQ(run.status, 1) << input;
    EXPECT_THAT(run.errors, HasSubstr(input));
    EXPECT_EQ(ReadFile(folder_ / output), "older");
  }
  EXPECT_THAT(Tovimar({"voxelize", "README.md", "-o", "o.bmax"}).errors,
              HasSubstr("none of what voxelize reads: an STL mesh"));
}

TEST_F(ConvertJourney, TheSelfCheckExportsTheSampleIntoTheDataFolder) {
  // The user's data folder, and one named; the working folder is left alone.
  const Process::Options options{.variables = {{"XDG_DATA_HOME", (folder_ / "home").string()}},
                                 .folder = folder_.Path()};
  const std::pair<std::vector<std::string>, fs::Path> runs[] = {
      {{"export", "--self-check"}, folder_ / "home/tovimar"},
      {{"--data", "named", "export", "--self-check"}, folder_ / "named"}};
  // Copies each pair on purpose, since the program's path is inserted into arguments and runs is
  // const.
  for (auto [arguments, data] : runs) {
    arguments.insert(arguments.begin(), Program("tovimar"));
    const Finished run = RunProgram(arguments, {}, options);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(ReadKelvo(data / "temp/output.x").animations.size(), 2);
    EXPECT_THAT(run.output, HasSubstr((data / "temp/output.x").string()));
  }
  EXPECT_FALSE(fs::Exists(folder_ / "temp"));
}

}  // namespace
}  // namespace tovimar::test
