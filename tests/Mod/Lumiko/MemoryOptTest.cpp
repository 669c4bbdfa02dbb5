/*
 * Checks that loading a world outside a user's home unloads chosen textures and the models and
 * writes reduced graphics settings, and that the preloader starts its texture list again from the
 * beginning. The trimming tests share the host that SetUp starts: they put named textures into it,
 * arm the trimmer and dispatch the world-loaded event. The trimmer acts through that event, so
 * StaticInit and a first Clear have to come before LoadWorld. Results are read back from the asset
 * entries, the settings and the config file.
 */
#include <gtest/gtest.h>

#include "Mod/Lumiko/cellar/AssetManage/LumikoAssetPreloader.h"
#include "Mod/Lumiko/cellar/GUI/MemoryOpt/MemoryOpt.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/fs/Files.h"
#include "engine/gui/Image.h"
#include "engine/gui/Textures.h"
#include "host/core/Events.h"
#include "host/native/NativeBridge.h"
#include "host/view/Assets.h"
#include "host/view/GraphicsSettings.h"
#include "tests/support/host/HostTest.h"

namespace tovimar::lumiko {
namespace {

using host::AssetKind;

// In a.png?v=2 the dot is followed by png?v=2, and the ? and = in it rule out an extension.
TEST(AssetExtension, IsTheLowerCasedTailOfLettersAndDigits) {
  EXPECT_EQ(AssetExtension("a/b.PNG"), "png");
  EXPECT_EQ(AssetExtension("model.X"), "x");
  EXPECT_EQ(AssetExtension("noext"), std::nullopt);
  EXPECT_EQ(AssetExtension("a.png?v=2"), std::nullopt);
  EXPECT_EQ(AssetExtension("https://host/pic"), std::nullopt);
}

class Trimming : public test::HostTest {
 protected:
  void SetUp() override { StartHost<>(); }

  /// A picture that the engine holds in memory under that name.
  static void Loaded(const std::string& name, std::string localFile = {}) {
    // The engine image is stored under the local file when one is given, while InMemory still
    // searches for the asset's own name.
    Use<gui::Textures>().Put(localFile.empty() ? name : localFile, gui::Image(2, 2));
    ASSERT_TRUE(Use<host::Assets>().LoadTexture(name, std::move(localFile)));
  }
  static bool InMemory(std::string_view name) {
    return std::ranges::any_of(Use<host::Assets>().Entries(AssetKind::Texture),
                               [&](const host::AssetEntry& e) { return e.name == name; });
  }
  static void LoadWorld() { Use<host::Events>().DispatchEvent(host::kWorldLoaded); }
};

TEST_F(Trimming, UnloadsListedKindsOutsideHomesAfterTheFirstLoad) {
  // The white list comes with the preload list among the assets.
  const std::string white = Use<LumikoAssetPreloader>().TextureList().at(1);
  ASSERT_TRUE(Use<LumikoAssetPreloader>().IsInWhiteList(white));
  // These are passed over: extensions that are not listed, names without one, and an address whose
  // local file lies outside temp/webcache.
  const char* kept[] = {"a/sky.jpeg", "a/wall.tga", "a/plain", "https://cdn.x/face",
                        "https://cdn.x/other"};
  // The avatar address has no extension of its own; its local file under temp/webcache is what
  // makes it go.
  const char* dropped[] = {"a/grass.png", "a/ROCK.PNG", "a/sand.dds", "https://cdn.x/avatar"};
  for (const char* name : kept) Loaded(name);
  Loaded("https://cdn.x/avatar", "temp/webcache/1/avatar.png");
  Loaded("https://cdn.x/other", "temp/other/avatar.png");
  for (const char* name : {"a/grass.png", "a/ROCK.PNG", "a/sand.dds"}) Loaded(name);
  Loaded(white);
  Use<host::Assets>().AddModel("m/house.BMAX");
  Use<host::Assets>().AddModel("m/actor.X");

  auto& trimmer = Use<MemoryOpt>();
  trimmer.StaticInit();
  trimmer.StaticInit();  // one connection
  trimmer.Clear();       // as the start-up does: arms only
  EXPECT_TRUE(InMemory("a/grass.png"));

  Use<SystemLumiko>().isLoadingUserHome = true;
  LoadWorld();
  EXPECT_TRUE(InMemory("a/grass.png")) << "another's home is not trimmed";
  // A skipped load must not write settings either, so the far plane is still unset here.
  EXPECT_TRUE(Use<host::GraphicsSettings>().Get("camera", "FarPlane").IsNil());

  Use<SystemLumiko>().isLoadingUserHome = false;
  LoadWorld();
  for (const char* name : dropped) EXPECT_FALSE(InMemory(name)) << name;
  for (const char* name : kept) EXPECT_TRUE(InMemory(name)) << name;
  EXPECT_TRUE(InMemory(white));
  EXPECT_TRUE(Use<host::Assets>().Entries(AssetKind::Model).empty());

  const auto& settings = Use<host::GraphicsSettings>();
  EXPECT_EQ(settings.Get("engine", "SetShadow"), Value(false));
  EXPECT_EQ(settings.Get("engine", "UseDropShadow"), Value(true));
  EXPECT_EQ(settings.Get("camera", "FarPlane"), Value(120));
  // Both fog distances are exact binary fractions, so comparing the doubles for equality holds.
  EXPECT_EQ(settings.Get("engine", "FogStart"), Value(51.875));
  EXPECT_EQ(settings.Get("engine", "FogEnd"), Value(73.75));
  // A failed read becomes an empty text, which then fails the substring check.
  const auto config = fs::ReadFile(environment_.dataFolder / host::GraphicsSettings::kConfigFile);
  EXPECT_THAT(config.ValueOr(""), testing::HasSubstr("camera.FarPlane = 120\n"));
}

TEST_F(Trimming, TheGraphicsSettingsAreReadBackAtTheNextStart) {
  Use<MemoryOpt>().ResetConfig();
  StopHost();
  Restart();
  StartHost<>();
  // Nothing calls ResetConfig after the restart, so this value has to come from what the earlier
  // run kept.
  EXPECT_EQ(Use<host::GraphicsSettings>().Get("engine", "FogEnd"), Value(73.75));
}

TEST_F(Trimming, PreloadingStartsTheWholeListAgain) {
  auto& preloader = Use<LumikoAssetPreloader>();
  const std::size_t all = preloader.TextureList().size();
  ASSERT_GT(all, 1u);
  preloader.PreloadAsset();
  EXPECT_TRUE(Use<host::Assets>().IsAsyncAssetLoaderEnabled());
  EXPECT_EQ(preloader.Left(), all);
  preloader.PreloadAsset();
  // Starting over replaces the queue: with n textures Left stays n and does not grow to 2n.
  EXPECT_EQ(preloader.Left(), all);
  ASSERT_TRUE(RunUntil([&] { return preloader.Left() == 0; }));
  for (const std::string& texture : preloader.TextureList()) EXPECT_TRUE(InMemory(texture));

  // A message to the module starts it again.
  Lifetime listening;
  LumikoAssetPreloader::Listen(listening);
  // Switched off by hand, so that finding it on again proves that the message was handled.
  Use<host::Assets>().EnableAsyncAssetLoader(false);
  Use<host::NativeBridge>().PostToScript(LumikoAssetPreloader::kAddress, "{}");
  EXPECT_TRUE(RunUntil([&] { return Use<host::Assets>().IsAsyncAssetLoaderEnabled(); }));
}

}  // namespace
}  // namespace tovimar::lumiko
