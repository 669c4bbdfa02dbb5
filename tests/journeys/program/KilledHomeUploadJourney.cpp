#include <algorithm>
#include <csignal>
#include <iterator>
#include <thread>

#include <gmock/gmock.h>

#include "engine/data/Digest.h"
#include "engine/fs/Zip.h"
#include "local/lumiko/Service.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/TempFolder.h"
#include "tests/support/lumiko/LumikoLocal.h"
#include "tests/support/process/Process.h"

namespace tovimar::test {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::Not;

constexpr char kMobile[] = "13900000411";
constexpr char kPassword[] = "home-411";
/// Where object storage keeps home archives; the pictures go under another prefix.
constexpr char kArchives[] = "/game/house_world/";
constexpr char kBucket[] = "lumiko-local";

/// The real education client, killed while the archive of its saved home is on its way to object
/// storage, and started again on the same data folder.
class KilledHomeUpload : public RuntimeTest {
 protected:
  KilledHomeUpload() {
    // The program signs its uploads with the real clock.
    lumiko_.Restart(std::chrono::system_clock::now());
    lumiko_.SignUp(kMobile, kPassword);
    lumiko_->Sql("UPDATE users SET nickname = '阿满' WHERE mobile = ?", {kMobile});
    user_ = *lumiko_->Sql("SELECT id FROM users WHERE mobile = ?", {kMobile})[0]["id"].AsInteger();
    house_ = *lumiko_
                  ->Sql("INSERT INTO houses(userId, createdAt) VALUES (?, '') RETURNING id",
                        {user_})[0]["id"]
                  .AsInteger();
  }

  std::unique_ptr<Process> Start() const {
    std::vector<std::string> line{Program("tovimar"), "--headless", "--data", data_.Path(),
                                  "touch=true"};
    std::ranges::copy(IsolatingSettingWords(), std::back_inserter(line));
    for (const auto& [name, value] : lumiko_.Settings()) line.push_back(name + "=" + value);
    return std::make_unique<Process>(line);
  }

  /// Signs in by password the first time, which is remembered, and enters the own home by its id.
  static std::string EnterHome(bool firstStart, std::int64_t house) {
    const std::string signIn = fmt::format(
        ":until 青少年守护\n:click confirm\n:click password_page\n:type account {}\n"
        ":type password {}\n:click agree\n:click login_password\n",
        kMobile, kPassword);
    return fmt::format("{}:until 开始学习\n/loadBrindleHouse {}\n:until 家园积分\n",
                       firstStart ? signIn : "", house);
  }

  static std::string Then(std::string_view word) {
    return fmt::format("/tip -duration 600000 {}\n:until {}\n:text\n", word, word);
  }

  std::filesystem::path HomeFolder() const {
    return data_ / fmt::format("worlds/ViduvaVover/{}Home", user_);
  }

  /// The archive that the service hands out for the house, or none before the first save.
  std::optional<std::string> ServedArchive() {
    const auto rows = lumiko_->Sql(
        "SELECT f.path FROM houses h JOIN houseFiles f ON f.id = h.fileId WHERE h.id = ?",
        {house_});
    if (rows.empty()) return std::nullopt;
    return ReadFile(lumiko_.Folder() / "cumulo" / digest::Md5(kBucket) /
                    digest::Sha256(rows[0]["path"].TextOr()));
  }

  /// The archives of saves beside the home's world folder.
  std::vector<std::filesystem::path> Archives() const {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(HomeFolder())) {
      if (entry.path().extension() == ".zip") found.push_back(entry.path());
    }
    return found;
  }

  static bool HasRegions(const std::string& archive) {
    const auto reader = zip::Reader::FromBytes(archive);
    if (!reader) return false;
    return std::ranges::any_of(reader->Entries(), [](const zip::Entry& entry) {
      return entry.name.find("/blockWorld/") != std::string::npos &&
             entry.name.ends_with(".region");
    });
  }

  void KillWhenHeld(Process& tovimar, const local::RequestFilter& filter) {
    const auto end = std::chrono::steady_clock::now() + 120s;
    const auto held = [&] {
      return std::ranges::any_of(lumiko_->Requests(filter),
                                 [](const auto& request) { return request.status == 0; });
    };
    while (!held()) {
      if (std::chrono::steady_clock::now() > end) {
        FAIL() << "no upload was held\n" << tovimar.Output() << tovimar.Errors();
      }
      std::this_thread::sleep_for(10ms);
    }
    tovimar.Signal(SIGKILL);
    ASSERT_EQ(tovimar.Wait(), 128 + SIGKILL);
    lumiko_->ClearFaults();
    lumiko_->ReleaseHeld();
  }

  LumikoLocal lumiko_;
  TempFolder data_;
  std::int64_t user_ = 0;
  std::int64_t house_ = 0;
};

TEST_F(KilledHomeUpload, TheNextStartEntersTheSavedHomeAndSendsItAgain) {
  const std::string save =
      "/mode edit\n/setblock 4 5 4 56\n:click showExtraBtn\n:click saveBtn\n"
      ":click save_open\n:click save_confirm\n";
  lumiko_->AddFault({.on = {"PUT", kArchives}, .kind = local::Fault::Kind::Hold});
  {
    const auto tovimar = Start();
    tovimar->Write(EnterHome(true, house_) + save);
    ASSERT_NO_FATAL_FAILURE(KillWhenHeld(*tovimar, {"PUT", kArchives}));
  }
  // The service never heard of the save: it still hands out the default home.
  EXPECT_FALSE(ServedArchive());
  const std::vector<std::filesystem::path> archives = Archives();
  ASSERT_EQ(archives.size(), 1U) << "the save's archive lies beside the home";
  const std::string packed = ReadFile(archives[0]);
  EXPECT_TRUE(HasRegions(packed)) << "the block was saved before the upload";

  // The next entry takes that save, not the service's older home, and sends it.
  {
    const auto tovimar = Start();
    tovimar->Write(EnterHome(false, house_) + ":until 家园世界上传成功\n" + Then("sent"));
    ASSERT_TRUE(tovimar->WaitForText("sent")) << tovimar->Output() << tovimar->Errors();
    EXPECT_THAT(tovimar->Errors(), Not(HasSubstr("did not appear")));
  }
  const auto served = ServedArchive();
  ASSERT_TRUE(served);
  EXPECT_EQ(*served, packed);
  EXPECT_EQ(lumiko_->Sql("SELECT isOpen FROM houses WHERE id = ?", {house_})[0]["isOpen"], Value(1))
      << "with the options of the save that was cut off";

  // From then on the home comes from the service again.
  lumiko_->ClearRequests();
  {
    const auto tovimar = Start();
    tovimar->Write(EnterHome(false, house_) + Then("entered"));
    ASSERT_TRUE(tovimar->WaitForText("entered")) << tovimar->Output() << tovimar->Errors();
  }
  EXPECT_EQ(lumiko_->Requests({"GET", "/cumulo-cdn/"}).size(), 1U);
  EXPECT_TRUE(std::filesystem::exists(HomeFolder()));
}

}  // namespace
}  // namespace tovimar::test
