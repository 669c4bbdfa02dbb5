/*
 * Drives a `canvas3d` control by mouse, attributes, native calls and page script, then checks the
 * camera, scene object or pixels that result. A test first calls `ShowCanvas`, which builds a page
 * holding one control with the id `c`. `Camera` then reads the scene behind that control, while
 * `Picture` reads the screen where the control is drawn.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/Canvas3D.h"
#include "host/entities/CustomCharItems.h"
#include "host/entities/PlayerAssetFile.h"
#include "host/view/CameraController.h"
#include "tests/support/ui/UiTest.h"

namespace tovimar::ruz::ui {
namespace {

class Canvas3DTest : public test::UiTest {
 protected:
  // Closes the window of an earlier call first, so that a loop can call this repeatedly and the id
  // `c` is looked up in the new page.
  Canvas3D& ShowCanvas(std::string_view attributes = {}) {
    if (window_) window_->CloseWindow();
    ShowBody(
        fmt::format(R"(<canvas3d id="c" style="width: 256px; height: 256px" {}/>)", attributes));
    return ById<Canvas3D>("c");
  }
  // Needs a scene: `GetScene` returns null while a bound scene name is nil, so don't call this
  // then.
  const host::MiniCamera& Camera() { return ById<Canvas3D>("c").GetScene()->content.camera; }
  static gui::Image Picture() { return GetScreen().Frame().Cropped(0, 0, 256, 256); }
};

TEST_F(Canvas3DTest, TheMouseTurnsPansAndZoomsWithinLimits) {
  Canvas3D& canvas = ShowCanvas();
  const host::MiniCamera aimed{{0, 1.5, 0}, 0, 0.25, 7};
  EXPECT_EQ(Camera(), aimed);

  // The 100 pixels across turn the camera by 0.4, while the 500 down run into the limit of 1.3,
  // hence the exact comparison. The move back comes after the release and must change nothing.
  Drag({100, 100}, {200, 600});
  GetScreen().MoveMouse({100, 100});
  EXPECT_NEAR(Camera().rotY, 0.4, 1e-9);
  EXPECT_EQ(Camera().liftUp, 1.3);

  GetScreen().PressMouse(gui::MouseButton::Middle);
  GetScreen().MoveMouse({150, 200});
  GetScreen().ReleaseMouse(gui::MouseButton::Middle);
  EXPECT_NEAR(Camera().lookAt.y, 2.2, 1e-9);

  Wheel("c", 1);
  EXPECT_DOUBLE_EQ(Camera().distance, 7 / 1.1);
  Wheel("c", -50);
  EXPECT_EQ(Camera().distance, 20);

  // With `yes` the camera returns to its first aim, and neither the drag nor the wheel moves it
  // from there.
  canvas.SetAttrValue("IsInteractive", "yes");
  Drag({100, 100}, {200, 100});
  Wheel("c", 1);
  EXPECT_EQ(Camera(), aimed);
}

TEST_F(Canvas3DTest, TurnsByItselfUnlessItIsHeld) {
  ShowCanvas("autoRotateSpeed='0.12'");
  const gui::Image before = Picture();
  Advance(2s);
  EXPECT_NE(Picture(), before);
  HoverOver("c");
  GetScreen().PressMouse();
  Advance(5s);
  GetScreen().ReleaseMouse();
  Picture();
  // Two free seconds at 0.12 make 0.24; if the five held seconds counted, it would be 0.84.
  EXPECT_NEAR(Camera().rotY, 0.24, 1e-9);
}

TEST_F(Canvas3DTest, TheFirstModelFixesSceneAndSize) {
  // The size is held between 32 and 1024: 1 is raised, 2000 is cut, and 100 becomes 128.
  // Attributes set afterwards change neither the size nor the scene, whose key is the name plus
  // `_v2`.
  for (const auto& [asked, size] : {std::pair{1, 32}, {100, 128}, {512, 512}, {2000, 1024}}) {
    Canvas3D& canvas =
        ShowCanvas(fmt::format("miniscenegraphname='s{0}' RenderTargetSize='{0}'", asked));
    canvas.SetAttrValue("RenderTargetSize", 64);
    canvas.SetAttrValue("miniscenegraphname", "late");
    EXPECT_EQ(canvas.GetScene(), &Use<host::MiniScenes>().Get(fmt::format("s{}_v2", asked)));
    EXPECT_EQ(canvas.GetScene()->content.size, size);
  }
}

TEST_F(Canvas3DTest, ShowsTheAskedModelAndSkinWhenItDraws) {
  Canvas3D& canvas = ShowCanvas("assetfile='nobody' IsActiveRendering='false' LookAtHeight='1'");
  EXPECT_EQ(canvas.GetObject()->assetFile, host::PlayerAssetFile::kDefaultFile);
  const gui::Image blank = Picture();

  canvas.SetAttrValue("assetfile", host::CustomCharItems::defaultModelFile);
  canvas.SetAttrValue("skin", "82003;82002");
  // With active rendering off, new attributes leave the picture as it was until `Draw` is called.
  EXPECT_EQ(Picture(), blank);
  canvas.Draw();
  const gui::Color shirt = PixelAt(128, 128);
  EXPECT_GT(shirt.r, 2 * shirt.g);

  EXPECT_TRUE(canvas.SaveToFile("pictures/avatar.png", 64));
  EXPECT_EQ(gui::Image::Load(data_ / "pictures/avatar.png")->Width(), 64);
  EXPECT_FALSE(canvas.SaveToFile("../avatar.png"));
  EXPECT_FALSE(canvas.SaveToFile("local_data/sessions.json"));
  canvas.ShowImage("a.png");
  EXPECT_EQ(Picture(), blank);
}

TEST_F(Canvas3DTest, AttributesSetTheCharactersFacingScaleAndReplaceableTexture) {
  Canvas3D& canvas = ShowCanvas(
      "assetfile='character/v5/02animals/Deer/Deer.x' facing='0.5' "
      "scaling='0.8' replaceabletexture='girl01'");
  const host::SceneObject* deer = canvas.GetObject();
  EXPECT_DOUBLE_EQ(deer->facing, 0.5);
  EXPECT_DOUBLE_EQ(deer->scaling, 0.8);
  EXPECT_EQ(deer->skinTexture, "girl01");
  // The texture is the skin; the player's clothes do not stand in for a customisation.
  EXPECT_EQ(deer->customGeosets, "");
  EXPECT_FALSE(deer->GetBoundingBox().IsEmpty());
}

TEST_F(Canvas3DTest, AModelWaitsForTheSceneNameThatThePageBinds) {
  Canvas3D& canvas = ShowCanvas("v-bind:miniscenegraphname='nil' assetfile='girl01'");
  EXPECT_EQ(canvas.GetScene(), nullptr);
  canvas.SetAttrValue("miniscenegraphname", "card1");
  EXPECT_EQ(canvas.GetScene(), &Use<host::MiniScenes>().Get("card1_v2"));
}

TEST_F(Canvas3DTest, AimsByBoxByPresetAndInAnExternalScene) {
  Canvas3D& canvas = ShowCanvas();
  ASSERT_TRUE(window_->ExecCode(R"(c = GetWindow():GetElementById("c")
                                   c:SetLookAtHeight(nil) c:SetDefaultCameraObjectDist(nil))"));
  canvas.AutoAdjustCameraByBoundingBox({{0, 0, 0}, {10, 10, 10}});
  EXPECT_DOUBLE_EQ(Camera().lookAt.y, 6.18);
  EXPECT_DOUBLE_EQ(Camera().distance, 17.5);
  EXPECT_DOUBLE_EQ(*Eval("c:GetMaxZoomDist()").AsNumber(), 52.51);

  // The model's scaling of 2 multiplies the preset's height, 1 to 2, and distance, 3 to 6. The
  // rotation is taken as it is, and the lift stays 0.25.
  Use<host::MiniScenes>().cameraPresets["a.x"] = {.lookAtHeight = 1, .distance = 3, .rotY = 1};
  canvas.ShowModel({.assetFile = "a.x", .scaling = 2});
  EXPECT_EQ(Camera(), (host::MiniCamera{{0, 2, 0}, 1, 0.25, 6}));

  ASSERT_TRUE(window_->ExecCode(R"(
    c:SetExternalSceneName("stage") c:SetIgnoreExternalCamera(true) c:SetDefaultCameraObjectDist(5)
    c:ShowModel({AssetFile = "a.x"}) c:ShowModel({AssetFile = "b.x", facing = 1})
    c:SetModelFacing(0.5, true))"));
  // An external scene is found by its bare name, without `_v2`. The second `ShowModel` replaces
  // the first object, and the turn of 0.5 is added to its facing of 1.
  const auto& objects = Use<host::MiniScenes>().Get("stage").content.objects;
  ASSERT_EQ(objects.size(), 1);
  EXPECT_EQ(objects[0].facing, 1.5);
  EXPECT_EQ(Use<host::CameraController>().GetDistance(), 5);
}

}  // namespace
}  // namespace tovimar::ruz::ui
