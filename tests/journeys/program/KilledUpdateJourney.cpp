/*
 * Kills the real program with SIGKILL partway through an update and checks what its next start
 * makes of the data folder. The fixture publishes both versions on a local server and lays out
 * 1.4.2 as the installed one. The test steers the program by lines on its input, while a folder
 * watch picks the moment of the kill. Installed() then judges the folder twice: before the second
 * run installs anything, and after it has ended.
 */
#include <algorithm>
#include <csignal>
#include <iterator>

#include <gmock/gmock.h>

#include "local/standins/UpdateServer.h"
#include "tests/journeys/program/FolderWatch.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/process/Process.h"

namespace tovimar::test {
namespace {

constexpr int kAssets = 20;

/// Where the update stands when the kill arrives.
enum class KillPoint {
  /// The first new file has been moved into the installation.
  Installing,
  /// The new version file has been moved into place.
  Committed,
};

/// The real program, killed while it installs version 1.4.7 over 1.4.2, and started again on the
/// same data folder.
class KilledUpdate : public testing::TestWithParam<KillPoint> {
 protected:
  // Gives assets/00.txt to assets/19.txt. Each text names its version, so a file left over from
  // the other version never compares equal.
  static local::UpdateServer::Files Assets(std::string_view version) {
    local::UpdateServer::Files files;
    for (int i = 0; i < kAssets; ++i) {
      files[fmt::format("assets/{:02}.txt", i)] = fmt::format("asset {} of {}", i, version);
    }
    return files;
  }

  KilledUpdate() : server_(*local::UpdateServer::Start()) {
    local::UpdateServer::Files old = Assets("1.4.2");
    // A file that 1.4.7 lacks, so that a whole 1.4.7 also proves that the update removes files.
    old["assets/gone.txt"] = "only in 1.4.2";
    server_->Publish("1.4.2", old);
    server_->Publish("1.4.7", Assets("1.4.7"));
    WriteFile(config_ / "updater.xml",
              fmt::format("<configs><version>{}</version><hosts><host>{}</host></hosts></configs>",
                          server_->Url("/version"), server_->Url("/")));
    WriteFile(data_ / "version.txt", "ver=1.4.2\n");
    for (const auto& [name, content] : old) WriteFile(data_ / name, content);
  }

  std::unique_ptr<Process> Start() const {
    std::vector<std::string> command{Program("tovimar"), "--headless", "--data", data_.Path()};
    std::ranges::copy(IsolatingSettingWords(), std::back_inserter(command));
    command.push_back("updater_config=" + (config_ / "updater.xml").string());
    return std::make_unique<Process>(command);
  }

  /// "1.4.2" or "1.4.7" when the installation is wholly that version, else what is amiss.
  std::string Installed() const {
    const std::string version = ReadFile(data_ / "version.txt");
    // Any other version file, such as "ver=1", makes the name "version file ver=1"; the assets are
    // then expected to carry that name, so the result lists them as amiss and shows the text
    // found.
    const std::string named = version == "ver=1.4.2\n"   ? "1.4.2"
                              : version == "ver=1.4.7\n" ? "1.4.7"
                                                         : "version file " + version;
    local::UpdateServer::Files expected = Assets(named);
    if (named == "1.4.2") expected["assets/gone.txt"] = "only in 1.4.2";
    std::vector<std::string> amiss;
    for (const auto& [name, content] : expected) {
      if (ReadFile(data_ / name) != content) amiss.push_back(name);
    }
    // The loop above looks only at files that should exist, so the one that should not needs its
    // own check.
    if (named == "1.4.7" && std::filesystem::exists(data_ / "assets/gone.txt"))
      amiss.emplace_back("assets/gone.txt");
    if (amiss.empty()) return named;
    return fmt::format("{} with {} amiss", named, fmt::join(amiss, ", "));
  }

  std::unique_ptr<local::UpdateServer> server_;
  TempFolder config_;
  TempFolder data_;
};

TEST_P(KilledUpdate, TheNextStartFindsTheOldInstallationOrTheNewOneWholeAndUpdates) {
  {
    const auto tovimar = Start();
    const bool committed = GetParam() == KillPoint::Committed;
    // Watched before the click is sent, or the move could pass unseen. The version file lies in
    // the data folder itself and the assets one folder below, which a watch on the data folder
    // does not cover.
    FolderWatch watch(committed ? data_.Path() : data_ / "assets", IN_MOVED_TO);
    tovimar->Write(":until 发现新版本\n:click 立即更新\n");
    ASSERT_TRUE(watch.WaitFor(committed ? "version.txt" : ".txt")) << tovimar->Errors();
    tovimar->Signal(SIGKILL);
    // 128 + 9 = 137 shows that the signal ended the program, not an exit of its own.
    ASSERT_EQ(tovimar->Wait(), 128 + SIGKILL);
  }
  // At Installing a new asset is already in place, so 1.4.2 can only come out whole if that asset
  // has been put back.
  const std::string expected = GetParam() == KillPoint::Committed ? "1.4.7" : "1.4.2";

  const auto again = Start();
  // Only 1.4.2 has a newer version to be told of. The notice is awaited but not clicked, so the
  // folder can be judged first.
  if (expected == "1.4.2") again->Write(":until 发现新版本\n");
  again->Write("/tip -duration 600000 started\n:until started\n:text\n");
  ASSERT_TRUE(again->WaitForText("started")) << again->Errors();
  // Whole before anything is installed again.
  EXPECT_EQ(Installed(), expected);

  if (expected == "1.4.2") {
    again->Write(":click 立即更新\n:until 更新完成\n:text\n");
    ASSERT_TRUE(again->WaitForText("更新完成")) << again->Errors();
  }
  again->CloseInput();
  EXPECT_EQ(again->Wait(), 0) << again->Errors();
  // Both kill points must end here, whether the second run had to update or not.
  EXPECT_EQ(Installed(), "1.4.7");
  EXPECT_FALSE(std::filesystem::exists(data_ / "caches/.applying"));
}

INSTANTIATE_TEST_SUITE_P(At, KilledUpdate,
                         testing::Values(KillPoint::Installing, KillPoint::Committed),
                         [](const auto& info) {
                           return info.param == KillPoint::Installing ? "Installing" : "Committed";
                         });

}  // namespace
}  // namespace tovimar::test
