/*
 * Builds solids with `tovimar cad --kernel` in a child process and checks the files it writes
 * against volumes, bounds and bones worked out by hand. KernelProgram::Run saves a program as
 * part.zem in a temporary folder and names the output, whose extension picks the format. STL comes
 * back through ReadWithAdmesh, STEP and IGES through the kernel that Readers() activates in this
 * process, Kelvo models through ReadKelvo, and glTF through the importer, which also feeds
 * Photograph(). The last test runs the command's own self-check and inspects what it leaves.
 */
#include <cstdio>
#include <numbers>

#include "common/cad/Kernel.h"
#include "common/models/import/ModelImport.h"
#include "engine/core/Text.h"
#include "engine/scene/Renderer.h"
#include "tests/support/Near.h"
#include "tests/support/kelvo/KelvoReader.h"
#include "tests/support/models/Measure.h"
#include "tests/support/process/Process.h"

// The kernel's own readers, through the static entry of the kernel that this program carries.
extern "C" void ZemOce_Activate(const tovimar::zemoce::Activation& activation);

namespace tovimar::test {
namespace {

using std::numbers::pi;
using testing::HasSubstr;

std::shared_ptr<zemoce::Kernel> Readers() {
  std::shared_ptr<zemoce::Kernel> kernel;
  // The callback stores into a local variable by reference, so it has to run before
  // ZemOce_Activate returns; the pointer returned below is the one handed over during that call.
  ZemOce_Activate({.stateHandle = 1, .ready = [&](std::shared_ptr<zemoce::Kernel> made) {
                     kernel = std::move(made);
                   }});
  return kernel;
}

/// The scene renderer's picture of a model file that the importer reads, from above and aside;
/// saved into $TOVIMAR_SHOTS when that is set.
gui::Image Photograph(const std::filesystem::path& file, std::string_view name) {
  const auto meshes = common::ImportModel(file);
  if (!meshes) throw std::runtime_error(meshes.Message());
  auto mesh = std::make_shared<scene::Mesh>();
  for (const common::Mesh& part : *meshes) {
    // Writing i + 2 < size() avoids the wrap-around that size() - 2 would give on an empty list,
    // and skips an incomplete triangle at the end.
    for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
      scene::Triangle triangle;
      for (std::size_t c = 0; c < 3; ++c) {
        // Indices count from 1, here and in the colour lookup below.
        const auto index = part.indices[i + c] - 1;
        triangle.corners[c] = part.worldMatrix.TransformPoint(part.vertices[index]);
      }
      // A triangle has a single colour, so that of its first corner stands for all three; a part
      // without colours is white.
      const math::Vec3 colour =
          part.colors.empty() ? math::Vec3{1, 1, 1} : part.colors[part.indices[i] - 1];
      // Adding 0.5 rounds to the nearest step: 0.5 becomes 128. Components must lie from 0 to 1,
      // as a larger one would spill into the bits of the neighbouring channel.
      const auto channel = [](double value) { return static_cast<scene::Rgb>(value * 255 + 0.5); };
      triangle.colour = channel(colour.r) << 16 | channel(colour.g) << 8 | channel(colour.b);
      mesh->triangles.push_back(triangle);
    }
  }
  const scene::Box bounds = mesh->Bounds();
  scene::Scene picture{.models = {{.mesh = mesh}}, .sky = scene::Sky{}};
  // Aiming at the middle of the bounds puts the model at the centre of the picture, pixel (320,
  // 200), which a test samples. The distance grows with the diagonal, so small and large parts are
  // framed alike.
  const auto camera = scene::Camera::Orbit((bounds.min + bounds.max) / 2.0, 0.6, 0.7,
                                           2 * glm::length(bounds.max - bounds.min));
  gui::Image image(640, 400);
  scene::Renderer().Render(picture, camera, image);
  if (const char* folder = std::getenv("TOVIMAR_SHOTS")) {
    (void)image.Save(std::filesystem::path(folder) / (std::string(name) + ".png"));
  }
  return image;
}

class KernelProgram : public testing::Test {
 protected:
  Finished Run(std::string_view program, const std::string& output,
               const std::string& platform = "linux") const {
    // Each run replaces part.zem, but the outputs of earlier runs in the same test stay, so
    // several formats can be compared.
    WriteFile(folder_ / "part.zem", program);
    return RunProgram({Program("tovimar"), "cad", "--kernel", "part.zem", "-o", output,
                       "--platform", platform, "--verbose"},
                      {}, {.folder = folder_.Path()});
  }

  TempFolder folder_;
};

TEST_F(KernelProgram, ABoxLessAFilletedHoleIsAClosedSolidOfItsVolume) {
  const Finished run = Run(R"(
    pushNode("union", "part", "#8090a0", true)
    box(nil, 10, 4, 6)
    cylinder("difference", 1.5, 10)
    popNode()
    fillet("y", 0.1)
    exportFile("stl")
    exportFile("gltf")
  )",
                           "out/part.stl");
  ASSERT_EQ(run.status, 0) << run.errors;
  // Each of the four edges along y, 4 long, loses a square of side 0.1 less a quarter circle: (1 -
  // pi / 4) * 0.01 * 4, about 0.0086, or 0.034 in all. Of the cylinder's length of 10 only the 4
  // inside the box count, about 28.27, which leaves about 211.69.
  const double fillets = 4 * (1 - pi / 4) * 0.1 * 0.1 * 4;
  const double expected = 10 * 4 * 6 - pi * 1.5 * 1.5 * 4 - fillets;
  const StlReport stl = ReadWithAdmesh(folder_ / "out/part.stl");
  EXPECT_NEAR(stl.volume, expected, expected * 0.005);
  // Z is up in the file.
  EXPECT_THAT(stl.bounds.max, IsNear(5, 3, 2));
  EXPECT_EQ(OpenFacets(folder_ / "out/part.stl"), 0);
  EXPECT_THAT(ReadFile(folder_ / "out/part.gltf"), HasSubstr("\"asset\""));

  // The glTF as the scene renderer draws it: the part fills the middle, in its own grey-blue.
  const gui::Image picture = Photograph(folder_ / "out/part.gltf", "cad-kernel-part");
  const gui::Color middle = gui::ToColor(picture.Row(200)[320]);
  // #8090a0 has red 128 and blue 160, 32 apart; the limit of 60 leaves room for the lighting. The
  // check after it compares with a pixel near the corner, so an empty picture of one colour fails.
  EXPECT_LT(std::abs(middle.r - middle.b), 60);
  EXPECT_NE(picture.Row(200)[320], picture.Row(2)[2]);
}

TEST_F(KernelProgram, AnSvgOutlineComesBackFromStepAndIgesAsTheSameSolid) {
  const std::string heart = R"(
    sketch_extrude_svg_in_plane("xz", 2, GetSvgByName("basic", "heart"), 0.1, "#ff0000")
  )";
  ASSERT_EQ(Run(heart, "heart.step").status, 0);
  ASSERT_EQ(Run(heart, "heart.iges").status, 0);
  ASSERT_EQ(Run(heart, "heart.gltf").status, 0);
  Photograph(folder_ / "heart.gltf", "cad-kernel-heart");
  const auto kernel = Readers();
  const zemoce::ShapePtr step = kernel->ReadStep((folder_ / "heart.step").string());
  const zemoce::ShapePtr iges = kernel->ReadIges((folder_ / "heart.iges").string());
  ASSERT_FALSE(step->IsNull());
  ASSERT_FALSE(iges->IsNull());
  // The outline spans 28 by 26 units, scaled to a tenth, and rises by 2.
  EXPECT_GT(step->Volume(), 28 * 26 * 0.5 * 2 * 0.01 * 100 * 0.5);
  // The bound above comes to 364, a quarter of the 28 * 26 * 2 block around the outline, so it is
  // only a coarse check of size; the two formats must agree far more closely.
  EXPECT_NEAR(iges->Volume(), step->Volume(), step->Volume() * 1e-4);
  const auto a = step->BoundingBox(), b = iges->BoundingBox();
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-3) << i;
  // BoundingBox gives three minima and then three maxima: indices 1 and 4 are the extent along y,
  // 0 and 3 that along x.
  EXPECT_NEAR(a[4] - a[1], 2, 1e-3);
  EXPECT_NEAR(a[3] - a[0], 28, 1e-3);
}

TEST_F(KernelProgram, AJointsBoneCarriesItsConstraintAndKeysIntoTheKelvoModel) {
  const Finished run = Run(R"(
    pushNode("union", "arm", "#ff0000")
    box(nil, 1, 4, 1)
    popNode()
    createJointRoot(nil, true, 0, 0, 0)
    createJoint("shoulder", 0, 2, 0)
    bindNodeByName("arm")
    startBoneNameConstraint()
    setBoneConstraint_Name("shoulder")
    setBoneConstraint("min", 90)
    endBoneNameConstraint()
    createAnimation("wave", true)
    addChannel("shoulder", "linear")
    setAnimationTimeValue_Rotate(1000, "z", 90)
    setAnimationTimeValue_Rotate(0, "z", 0)
    endChannel()
  )",
                           "arm.x");
  ASSERT_EQ(run.status, 0) << run.errors;
  const KelvoFile model = ReadKelvo(folder_ / "arm.x");
  // The root joint is the first bone, and the shoulder hangs from it.
  ASSERT_EQ(model.bones.size(), 2u);
  const KelvoFile::Bone& bone = model.bones[1];
  // The 90 degrees of the program are written in radians, pi / 2.
  EXPECT_EQ(bone.name, "shoulder {min=1.5707963}");
  EXPECT_EQ(bone.parent, 0);
  EXPECT_THAT(bone.pivot, testing::ElementsAre(0, 2, 0));
  // The program sets the key at 1000 before the one at 0; the file must hold them in order of
  // time.
  EXPECT_THAT(bone.rotation.times, testing::ElementsAre(0, 1000));
  ASSERT_EQ(bone.rotation.keys.size(), 2u);
  // A quarter turn about z; the file holds the inverse of each rotation.
  EXPECT_NEAR(bone.rotation.keys[1][2], -std::sin(pi / 4), 1e-6);
  // A turn of 90 degrees about z is the quaternion (0, 0, sin 45°, cos 45°). Its inverse flips the
  // sign of z and leaves w at about 0.7071.
  EXPECT_NEAR(bone.rotation.keys[1][3], std::cos(pi / 4), 1e-6);
  EXPECT_NEAR(model.Volume(), 4, 1e-6);
  for (const auto& vertex : model.vertices) EXPECT_EQ(vertex.bone, 1);
}

TEST_F(KernelProgram, AProgramWritesNothingOutsideItsFolder) {
  const Finished run = Run(R"(
    cube(nil, 1)
    exportFile("stl")
    runExportFiles("../../x.zem")
    runExportFiles("/tmp/x.zem")
    runExportFiles("mine/x.zem")
    importStl("../../elsewhere")
  )",
                           "cube.stl");
  // The refused paths don't fail the program: it carries on, and the one path inside the folder,
  // mine/x, is still written.
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(std::filesystem::exists(folder_ / "mine/x.stl"));
  EXPECT_FALSE(std::filesystem::exists(folder_.Path().parent_path().parent_path() / "x.stl"));
  // A /tmp/x.stl left there by anything else on the machine would fail this check too.
  EXPECT_FALSE(std::filesystem::exists("/tmp/x.stl"));
  EXPECT_THAT(run.output, HasSubstr("../../elsewhere.stl"));
}

TEST_F(KernelProgram, AProgramThatBuildsNothingOrFailsSaysSo) {
  EXPECT_THAT(Run("create()", "nothing.stl").errors, HasSubstr("builds nothing"));
  EXPECT_THAT(Run("box(nil, 1, 1) pop()", "broken.stl").errors, HasSubstr("part.zem:1:"));
  // The plug-in is built for Linux and Android only.
  const Finished windows = Run("cube(nil, 1)", "cube.stl", "win32");
  // The platform comes from --platform, not from the machine, so this refusal can be tested on
  // Linux.
  EXPECT_THAT(windows.errors, HasSubstr("zazovu isn't supported on win32"));
  EXPECT_THAT(windows.errors, HasSubstr("the CAD kernel plug-in is not available"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "cube.stl"));
}

TEST_F(KernelProgram, EverySceneCheckOfTheCadToolsWritesItsFilesUnderTestOfTheDataFolder) {
  // XDG_DATA_HOME moves the data folder into the temporary one, which keeps the files out of the
  // user's own; the program adds tovimar/ below it.
  const Process::Options options{.variables = {{"XDG_DATA_HOME", (folder_ / "home").string()}},
                                 .folder = folder_.Path()};
  const Finished run =
      RunProgram({Program("tovimar"), "cad", "--self-check", "cad-tools"}, {}, options);
  ASSERT_EQ(run.status, 0) << run.output << run.errors;
  EXPECT_THAT(run.output, HasSubstr("24 passed, 0 failed"));
  EXPECT_THAT(run.output, HasSubstr("shows: save to: test/Test_TopoOperation_onChamfer.gltf"));
  const auto test = folder_ / "home/tovimar/temp/test";
  EXPECT_THAT(run.output, HasSubstr("writing into " + test.string()));
  // Nothing goes into the working folder, the checkout as the README runs it.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "test"));
  // The fold leaves one shape, the box less the sphere, on the top node.
  EXPECT_NE(ReadFile(test / "CustomShapeNode.before.xml"), ReadFile(test / "CustomShapeNode.xml"));
  EXPECT_TRUE(ReadFile(test / "test.stl").starts_with("solid"));
  EXPECT_NEAR(ReadWithAdmesh(test / "test.stl").volume, 1, 1e-6);
  EXPECT_NEAR(ReadWithAdmesh(test / "test.binary.stl").volume, 1, 1e-6);
  EXPECT_EQ(ReadKelvo(test / "XValue.x").bones.size(), 1u);
  // Every edge of the unit box rounded by 0.2: the core, the slabs on its faces, the quarter
  // cylinders along its edges and the eighth spheres at its corners.
  Photograph(test / "Test_ShapeNodeFilletBox.gltf", "cad-tools-fillet-box");
  const auto meshes = common::ImportModel(test / "Test_ShapeNodeFilletBox.gltf");
  ASSERT_TRUE(meshes);
  const double volume = Volume(*meshes);
  // The core is 0.6 wide, so the parts are 0.216 for the core, 0.432 for six slabs, 0.226 for
  // twelve quarter cylinders and 0.034 for eight eighths of a sphere, together about 0.908.
  const double core = 1 - 2 * 0.2;
  const double rounded = core * core * core + 6 * core * core * 0.2 +
                         12 * core * pi * 0.2 * 0.2 / 4 + 4.0 / 3 * pi * 0.2 * 0.2 * 0.2;
  EXPECT_NEAR(volume, rounded, rounded * 0.01);

  // A data folder named for the application is the one.
  const Finished named = RunProgram(
      {Program("tovimar"), "--data", "named", "cad", "--self-check", "cad-tools"}, {}, options);
  ASSERT_EQ(named.status, 0) << named.output << named.errors;
  // --data wins over the XDG_DATA_HOME still set in the options, and its folder is used as it is,
  // with no tovimar/ added.
  EXPECT_TRUE(std::filesystem::exists(folder_ / "named/temp/test/test.stl"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "test"));

  const Finished unknown = RunProgram({Program("tovimar"), "cad", "--self-check", "kernel"}, {},
                                      {.folder = folder_.Path()});
  EXPECT_EQ(unknown.status, 2);
}

}  // namespace
}  // namespace tovimar::test
