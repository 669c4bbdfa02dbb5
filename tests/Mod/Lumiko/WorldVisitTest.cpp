#include <gtest/gtest.h>

#include "Mod/Lumiko/cellar/AssetManage/LumikoAssetPreloader.h"
#include "Mod/Lumiko/main.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/fs/Files.h"
#include "engine/gui/Textures.h"
#include "host/core/Filters.h"
#include "host/online/UserRecord.h"
#include "host/ui/MainLogin.h"
#include "host/view/Assets.h"
#include "host/view/GraphicsSettings.h"
#include "host/world/Game.h"
#include "tests/support/host/HostTest.h"
#include "tests/support/lumiko/LumikoLocal.h"

namespace tovimar::lumiko {
namespace {

// A course world visited in the running client: its load trims the memory and lowers the graphics
// settings, and leaving it posts the learning log.
class WorldVisit : public test::HostTest {
 protected:
  void SetUp() override {
    for (const auto& [name, value] : lumiko_.Settings()) environment_.settings[name] = value;
    Restart();
    StartHost<Lumiko>();
    Use<host::MainLogin>().NextStep();  // as the application does once the desktop is up
    Use<host::UserRecord>().lumikoToken = lumiko_.SignUp("13800000002", "secret123");
  }

  test::LumikoLocal lumiko_;
};

TEST_F(WorldVisit, ACourseWorldIsTrimmedOnLoadAndLoggedWhenLeft) {
  const auto config = environment_.dataFolder / host::GraphicsSettings::kConfigFile;
  EXPECT_FALSE(fs::Exists(config)) << "the start-up only arms the trimmer";
  // The sign-in background has been up: the game's textures are in memory by now.
  ASSERT_TRUE(RunUntil([] { return Use<host::Assets>().IsAsyncAssetLoaderEnabled(); }));
  ASSERT_TRUE(RunUntil([] { return Use<LumikoAssetPreloader>().Left() == 0; }));
  for (const std::string& texture : Use<LumikoAssetPreloader>().TextureList()) {
    EXPECT_TRUE(Use<gui::Textures>().IsLoaded(texture)) << texture;
  }

  Use<SystemLumiko>().Coursewares = Record{{"id", 145}};
  EnterNewWorld("course");
  EXPECT_TRUE(fs::Exists(config));
  EXPECT_EQ(Use<host::GraphicsSettings>().Get("camera", "FarPlane"), Value(120));

  Use<host::Game>().Exit();
  ASSERT_TRUE(RunUntil([&] {
    return !lumiko_->Requests({"POST", "/courseware-learn-log"}).empty();
  }));
  EXPECT_EQ(lumiko_->Requests({"POST", "/courseware-learn-log"})[0].Json()["courseware_id"],
            Value(145));
}

TEST_F(WorldVisit, TheModPublishesTheSampleRowsOfAChatDialog) {
  const Value rows =
      host::ApplyFilters("Mod.Lumiko.Common.MainUIButtons.DialogMessages")["messages"];
  ASSERT_EQ(rows.Items().size(), 2u);
  EXPECT_EQ(rows.At(1)["dialog"], Value("你谁？"));
  EXPECT_EQ(rows.At(1)["speakerIsMe"], Value(1));
  EXPECT_EQ(rows.At(0)["nickname"], Value("54"));
}

}  // namespace
}  // namespace tovimar::lumiko
