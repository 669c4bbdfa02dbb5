/*
 * Takes an app with an older version installed through its updater page, against a local update
 * server. The fixture publishes two versions and writes the configuration that names the hosts.
 * The tests then follow the texts of the page and check the files in the app's data folder, once
 * for an update that succeeds and once for two that must leave the old version in place.
 */
#include "engine/fs/Compression.h"
#include "host/ui/PageManager.h"
#include "local/standins/UpdateServer.h"
#include "tests/journeys/lumiko/Shots.h"
#include "tests/support/app/Journey.h"

namespace tovimar::test {
namespace {

using testing::HasSubstr;

constexpr char kPage[] = "AutoUpdater.UpdaterPage";

class UpdaterJourney : public Journey {
 protected:
  UpdaterJourney() : server_(*local::UpdateServer::Start()) {
    // Between the two versions one file changes, one goes and one is new, so an update has to
    // replace, delete and add.
    server_->Publish("1.4.2", {{"Texture/sky.txt", "grey"}, {"help.txt", "old help"}});
    server_->Publish("1.4.7", {{"Texture/sky.txt", "blue"}, {"news.txt", "1.4.7 is out"}});
    // The version reply names no host, so the list comes from the second configured host after
    // the first is found dead.
    server_->SetPackUrls({});
    WriteFile(config_ / "updater.xml",
              fmt::format("<configs><version>{}</version><hosts><host>http://127.0.0.1:1/</host>"
                          "<host>{}</host></hosts></configs>",
                          server_->Url("/version"), server_->Url("/")));
  }

  /// An installation of 1.4.2 that checks for updates at its start.
  App& StartInstalled() {
    // The first start provides the data folder. The old version is written into it afterwards, and
    // the restart lets the start-up check read it.
    App& app = Start({{"updater_config", (config_ / "updater.xml").string()}});
    WriteFile(app.data / "version.txt", "ver=1.4.2\n");
    // `Texture/sky.txt` is left out on purpose: the test with the corrupt file relies on it being
    // absent.
    WriteFile(app.data / "help.txt", "old help");
    app.Restart();
    app.UntilPage(kPage);
    return app;
  }

  std::unique_ptr<local::UpdateServer> server_;
  TempFolder config_;
};

TEST_F(UpdaterJourney, TheStartUpCheckFindsAnUpdateAndInstallsIt) {
  App& app = StartInstalled();
  app.Until("发现新版本");
  EXPECT_TRUE(app.Shows("1.4.2"));
  EXPECT_TRUE(app.Shows("1.4.7"));
  ShotsAtBothSizes(app, "updater-found");

  app.Click("立即更新");
  // One file each 100 ms: the page counts them while it installs.
  app.Until("个文件");
  ShotsAtBothSizes(app, "updater-installing");
  app.Until("更新完成");
  ShotsAtBothSizes(app, "updater-done");
  EXPECT_EQ(ReadFile(app.data / "version.txt"), "ver=1.4.7\n");
  EXPECT_EQ(ReadFile(app.data / "Texture/sky.txt"), "blue");
  EXPECT_EQ(ReadFile(app.data / "news.txt"), "1.4.7 is out");
  // The file belongs to 1.4.2 but not to 1.4.7, so the update removes it.
  EXPECT_FALSE(std::filesystem::exists(app.data / "help.txt"));
  EXPECT_FALSE(std::filesystem::exists(app.data / "caches"));
  EXPECT_THAT(log_.Text(), HasSubstr("patch_1.4.2.p"));

  // Up to date now: the next start asks and stays quiet.
  app.Restart();
  // Gives the check time to open the page if it wrongly found something, before its absence is
  // tested.
  app.Advance(2s);
  EXPECT_FALSE(host::FindPage(kPage));
  app.Command("/menu help.update");
  app.UntilPage(kPage);
  app.Click("检查更新");
  app.Until("已是最新版本");
}

TEST_F(UpdaterJourney, ACorruptFileKeepsTheOldVersionAndAForeignNameWritesNothing) {
  // The archive is damaged before the app starts. The check still finds the update, and only the
  // comparison after the download fails.
  server_->Corrupt("Texture/sky.txt.gz");
  App& app = StartInstalled();
  app.Click("立即更新");
  app.Until("更新失败");
  EXPECT_TRUE(app.Shows("文件校验失败"));
  EXPECT_FALSE(app.Shows("立即更新"));
  ShotsAtBothSizes(app, "updater-failed");
  // The version must not move on when a file fails, or the next check would take the broken
  // installation for an up-to-date one.
  EXPECT_EQ(ReadFile(app.data / "version.txt"), "ver=1.4.2\n");
  EXPECT_FALSE(std::filesystem::exists(app.data / "Texture/sky.txt"));
  EXPECT_THAT(log_.Text(), HasSubstr("failed to compare md5 file"));

  server_->Publish("1.4.8", {{"Texture/sky.txt", "green"}});
  // The added name climbs out of the data folder. The whole list is then turned down, so the valid
  // file beside it is not installed either.
  server_->AddListLines("1.4.8", {"../../escaped.txt.gz,00112233445566778899aabbccddeeff,4"});
  app.Click("检查更新");
  app.Until("发现新版本");
  app.Click("立即更新");
  app.Until("无法获取文件列表");
  EXPECT_FALSE(std::filesystem::exists(app.data.Path().parent_path() / "escaped.txt"));
  EXPECT_EQ(ReadFile(app.data / "version.txt"), "ver=1.4.2\n");
}

}  // namespace
}  // namespace tovimar::test
