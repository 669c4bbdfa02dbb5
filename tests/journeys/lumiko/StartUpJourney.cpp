/*
 * Runs the client's start against a local service and checks what reaches the service, the host
 * and the disk. The fixture starts a client past the age question and waits for its start-up
 * report, so a test's expectations meet a client that has finished starting. Restarting the same
 * app keeps its data folder, which is how the tests tell what is remembered between runs from what
 * is asked for anew. The launcher test starts its client itself, because it needs other settings
 * and waits on the log instead.
 */
#include "Mod/Lumiko/cellar/Common/MsgBox/MsgBox.h"
#include "Mod/Lumiko/main.h"
#include "engine/core/Text.h"
#include "engine/data/Digest.h"
#include "engine/fs/Files.h"
#include "host/core/Filters.h"
#include "host/entities/CustomCharItems.h"
#include "host/entities/PlayerAssetFile.h"
#include "host/online/AssetManifest.h"
#include "host/ui/ButtonLook.h"
#include "host/ui/PageManager.h"
#include "host/view/CameraController.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

namespace tovimar::test {
namespace {

using testing::Contains;
using testing::Not;

constexpr char kManifest[] = "GET /assets/assets_manifest_lumiko.txt";
constexpr char kConfig[] = "GET /api/game/config/basic";
constexpr char kActivation[] = "POST /api/game/statistics/activation";
constexpr char kStartUp[] = "POST /api/game/statistics/start-up";

class LumikoStartUp : public Journey {
 protected:
  // Waits for one report more than were counted before, so a second call in the same test is not
  // satisfied by the first client's report.
  App& StartClient() {
    App& app = PassAgeQuestion(Start(lumiko_.Settings()));
    app.Until([&] { return Count(kStartUp) > startUps_; });
    startUps_ = Count(kStartUp);
    return app;
  }

  // Compares whole lines, method and path together; a line that merely contains the text does not
  // count.
  int Count(std::string_view line) {
    return static_cast<int>(std::ranges::count(lumiko_.RequestLines(), line));
  }

  static std::filesystem::path ManifestFile(App& app) {
    return app.data.Path() / "redist" / "assets_manifest_lumiko.txt";
  }

  LumikoLocal lumiko_;
  // Reports already accounted for in the service's request log. Whoever clears that log must set
  // this back to 0, or StartClient would wait for more reports than one start sends.
  int startUps_ = 0;
};

TEST_F(LumikoStartUp, ActivatesOnceAndKeepsTheManifestWhenTheServiceIsDown) {
  // The picture and the config row must be there before the client starts, since the start fetches
  // both lists.
  ASSERT_TRUE(fs::WriteFile(lumiko_.Folder() / "assets" / "lumiko/image/sky.png", "sky"));
  lumiko_->Sql(R"(INSERT INTO config(name, value) VALUES ('ruz_motion_min_distance', '2'))");

  App& app = StartClient();
  const std::vector<std::string> lines = lumiko_.RequestLines();
  // The blocking requests come first and in order; the two reports follow.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], kManifest);
  EXPECT_EQ(lines[1], kConfig);
  EXPECT_THAT(lines, Contains(kActivation));
  // The row goes in as the text '2' and is expected back as a number.
  EXPECT_EQ(Value(Use<lumiko::BasicConfig>().table)["ruz_motion_min_distance"], Value(2));
  EXPECT_NE(Use<host::AssetManifest>().Find("lumiko/image/sky.png"), nullptr);
  const auto manifest = fs::ReadFile(ManifestFile(app));
  EXPECT_THAT(manifest.ValueOr(""), testing::HasSubstr("lumiko/image/sky.png,"));
  const auto activation = lumiko_->Requests({"POST", "/statistics/activation"});
  ASSERT_EQ(activation.size(), 1u);
  EXPECT_EQ(activation[0].Json()["app_market"], Value("default"));
  // MatchesRegex has to match the whole string: the id must end in a hyphen and at least one
  // digit.
  EXPECT_THAT(activation[0].Json()["device_id"].TextOr(), testing::MatchesRegex(".*-[0-9]+"));

  lumiko_->ClearRequests();
  startUps_ = 0;
  app.Restart();
  app.Until([&] { return Count(kStartUp) == 1; });
  EXPECT_THAT(lumiko_.RequestLines(), Not(Contains(kActivation)));

  lumiko_.GoDown();
  app.Restart();
  // The two fallbacks differ on purpose: if neither read succeeded, "" would be compared with "-"
  // and the test would fail instead of passing on two missing files.
  EXPECT_EQ(fs::ReadFile(ManifestFile(app)).ValueOr(""), manifest.ValueOr("-"));
  EXPECT_NE(Use<host::AssetManifest>().Find("lumiko/image/sky.png"), nullptr);
  // Unlike the manifest, the basic config is not kept from the earlier run, so without the service
  // its table is empty.
  EXPECT_TRUE(Use<lumiko::BasicConfig>().table.empty());
}

TEST_F(LumikoStartUp, SetsUpTheCameraTheAvatarsAndTheButtonsOfTheHost) {
  StartClient();
  EXPECT_TRUE(Use<host::CameraController>().isAlwaysRotateCameraWhenFPS) << "a desktop's mouse";
  EXPECT_EQ(host::PlayerAssetFile::GetValidAssetByString("LX"), "lumiko/model/LX.x");
  EXPECT_EQ(host::PlayerAssetFile::GetAvatarNames().front(), "HLS_AN");
  EXPECT_EQ(host::CustomCharItems::GetDefaultModel(), "character/CC/02human/actor/actor.x");
  EXPECT_EQ(Use<host::ButtonLook>().Normal(), "#ffffff");
  EXPECT_EQ(Use<host::ButtonLook>().Highlighted(), "#ffffff");

  Environment::Table touch = lumiko_.Settings();
  touch["platform"] = "android";
  PassAgeQuestion(Start(touch));
  EXPECT_FALSE(Use<host::CameraController>().isAlwaysRotateCameraWhenFPS);
}

TEST_F(LumikoStartUp, OnWindowsTheLauncherIsInstalledOnlyWithTheDigestThatTheSettingsHold) {
  const std::string launcher = "MZ the launcher";
  ASSERT_TRUE(fs::WriteFile(lumiko_.Folder() / "launcher" / "1.0.1" / "Launcher.exe", launcher));
  constexpr char kFetch[] = "GET /worlds/app/launcher/1.0.1/Launcher.exe";
  Environment::Table settings = lumiko_.Settings();
  settings["platform"] = "win32";
  // A well-formed digest of other content, so the download itself succeeds and only the comparison
  // turns it down.
  settings["lumiko_launcher_sha256"] = digest::Sha256("something else");
  App& app = PassAgeQuestion(Start(settings));
  const fs::Path redist = app.data.Path() / "redist";
  // The log keeps growing across restarts, so each phase has to wait for a message that no earlier
  // phase wrote.
  const auto logged = [&](std::string_view line) {
    app.Until([&] { return log_.Text().find(line) != std::string::npos; });
  };
  logged("the launcher that came does not have the expected digest");
  EXPECT_EQ(Count(kFetch), 1);
  EXPECT_FALSE(fs::Exists(redist / "Launcher.exe"));
  EXPECT_FALSE(fs::Exists(redist / "launcher-version.txt"));

  app.environment.settings.erase("lumiko_launcher_sha256");
  app.Restart();
  logged("no launcher digest is set");
  EXPECT_EQ(Count(kFetch), 2);
  EXPECT_FALSE(fs::Exists(redist / "Launcher.exe"));

  // Upper case shows that the comparison of digests ignores case.
  app.environment.settings["lumiko_launcher_sha256"] = text::ToUpper(digest::Sha256(launcher));
  ASSERT_TRUE(fs::WriteFile(redist / "launcher-version.txt", "1.0.0\n"));
  app.Restart();
  // The version file serves as the sign that the installation is done; the launcher is read
  // straight after, so it must be in place by then.
  app.Until([&] { return fs::ReadFile(redist / "launcher-version.txt").ValueOr("") == "1.0.1"; });
  EXPECT_EQ(fs::ReadFile(redist / "Launcher.exe").ValueOr(""), launcher);

  // A launcher of the version in use is not fetched again.
  app.Restart();
  EXPECT_EQ(Count(kFetch), 3);
}

TEST_F(LumikoStartUp, OwnsTheHooksThatBothClientsAnswer) {
  App& app = StartClient();
  for (const std::string_view hook : lumiko::Lumiko::kSharedHooks) {
    EXPECT_TRUE(Use<host::Filters>().HasFilter(hook)) << hook;
  }
  // The world-sharing mod would add its project menu; only the education client answers here.
  EXPECT_EQ(host::ApplyFilters("desktop_menu", {List{Record{{"name", "file"}}}}), Value(List()));
  app.Shot("lumiko-start");
}

TEST_F(LumikoStartUp, MessageBoxesStackAndCloseNewestFirst) {
  App& app = StartClient();
  auto& boxes = Use<lumiko::MsgBox>();
  const auto first = boxes.Show("正在加载课程，请稍候...");
  // Only this box has a time limit: advancing 600 ms passes its 500 ms, which closes it with its
  // notice and leaves the first one open.
  boxes.Show("正在进入世界...", {.timeout = 500ms, .overtimeMsg = "进入世界超时"});
  app.Until("正在进入世界...");
  EXPECT_TRUE(app.Shows("正在加载课程，请稍候..."));
  app.Shot("lumiko-msgbox");

  app.Advance(600ms);
  EXPECT_THAT(app.notices, Contains("进入世界超时"));
  app.Until([&] { return !app.Shows("正在进入世界..."); });
  EXPECT_TRUE(app.Shows("正在加载课程，请稍候..."));

  boxes.Close();
  app.Until([&] { return !app.Shows("正在加载课程，请稍候..."); });
  EXPECT_FALSE(boxes.GetMsg(first));
  boxes.Close();  // none is open
}

}  // namespace
}  // namespace tovimar::test
