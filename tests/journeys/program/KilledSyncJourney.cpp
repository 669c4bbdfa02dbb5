#include <algorithm>
#include <csignal>
#include <iterator>
#include <thread>

#include <gmock/gmock.h>

#include "engine/fs/Files.h"
#include "tests/journeys/program/FolderWatch.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/local/LocalPlatform.h"
#include "tests/support/process/Process.h"

namespace tovimar::test {
namespace {

using namespace std::chrono_literals;
using local::Fault;
using local::WorldFiles;
using testing::Gt;
using testing::IsEmpty;
using testing::SizeIs;

constexpr int kNotes = 40;

/// The real program, signed in to a local platform, killed while it fetches and while it sends
/// Ann's world "house", and started again on the same data folder.
class KilledSync : public testing::Test {
 protected:
  KilledSync() { platform_->Sql("UPDATE users SET realname = 'Ann' WHERE id = ?", {ann_.id}); }

  std::unique_ptr<Process> Start() const {
    std::vector<std::string> command{Program("tovimar"), "--headless", "--data", data_.Path()};
    std::ranges::copy(IsolatingSettingWords(), std::back_inserter(command));
    command.push_back("platform_url=" + platform_.Url());
    auto tovimar = std::make_unique<Process>(command);
    tovimar->Write(fmt::format(":type account {}\n:type password {}\n:click login_button\n",
                               ann_.username, ann_.password));
    return tovimar;
  }

  static std::string OpenConsole() { return ":click open_worlds\n:click open_console\n"; }

  /// Has the console say the word once all lines before it are done.
  static std::string Then(std::string_view word) {
    return fmt::format("/tip -duration 600000 {}\n:until {}\n:text\n", word, word);
  }

  /// Each version of the world changes every note.
  static WorldFiles House(int revision) {
    WorldFiles files{{"worldconfig.txt", "format = 1\n"},
                     {"tag.xml", "<kx:vask><kx:world name=\"house\"/></kx:vask>\n"},
                     {"revision.xml", std::to_string(revision)}};
    for (int i = 0; i < kNotes; ++i) {
      files.emplace(fmt::format("notes/{:02}.txt", i), fmt::format("note {} of {}", i, revision));
    }
    return files;
  }

  std::filesystem::path Folder() const { return data_ / "worlds/ViduvaVover/house"; }

  /// The files of `expected` that the folder lacks or holds otherwise.
  std::vector<std::string> Differences(const WorldFiles& expected) const {
    std::vector<std::string> differing;
    for (const auto& [name, content] : expected) {
      if (ReadFile(Folder() / name) != content) differing.push_back(name);
    }
    return differing;
  }

  /// Waits until the platform holds a request that fits, having answered the others.
  void UntilHeld(const local::RequestFilter& filter) {
    const auto end = std::chrono::steady_clock::now() + 120s;
    const auto held = [&] {
      return std::ranges::any_of(platform_->Requests(filter),
                                 [](const auto& request) { return request.status == 0; });
    };
    while (!held()) {
      if (std::chrono::steady_clock::now() > end) FAIL() << "no request was held";
      std::this_thread::sleep_for(10ms);
    }
  }

  /// Kills the program once the platform holds the request, and lets the platform go on.
  void KillWhenHeld(Process& tovimar, const local::RequestFilter& filter) {
    UntilHeld(filter);
    if (HasFatalFailure()) {
      ADD_FAILURE() << tovimar.Output() << tovimar.Errors()
                    << fmt::format("{}", fmt::join(platform_.RequestLines(), "\n"));
      return;
    }
    tovimar.Signal(SIGKILL);
    ASSERT_EQ(tovimar.Wait(), 128 + SIGKILL);
    platform_->ClearFaults();
    platform_->ReleaseHeld();
  }

  /// The files of the project's repository, as git reads them.
  WorldFiles Checkout(std::int64_t project) {
    const TempFolder clone;
    const Finished git =
        RunProgram({"git", "clone", "--quiet", platform_->RepositoryFolder(project).string(),
                    clone.Path().string()},
                   {}, {.variables = {{"GIT_CONFIG_GLOBAL", "/dev/null"}}});
    EXPECT_EQ(git.status, 0) << git.errors;
    WorldFiles files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(clone.Path())) {
      const std::string name = entry.path().lexically_relative(clone.Path()).string();
      if (entry.is_regular_file() && !name.starts_with(".git/")) {
        files.emplace(name, ReadFile(entry.path()));
      }
    }
    return files;
  }

  LocalPlatform platform_;
  Account ann_ = platform_.AddUser("annabel");
  TempFolder data_;
};

TEST_F(KilledSync, ADownloadAndAnUploadThatWereKilledAreDoneWhollyTheNextTime) {
  const std::int64_t project = platform_->Publish(ann_.username, "house", House(3));

  // The first download fetches the archive.
  platform_->AddFault({.on = {"GET", ".zip"}, .kind = Fault::Kind::Hold});
  {
    const auto tovimar = Start();
    tovimar->Write(OpenConsole() + ":click 进入\n");
    ASSERT_NO_FATAL_FAILURE(KillWhenHeld(*tovimar, {"GET", ".zip"}));
  }
  {
    const auto tovimar = Start();
    tovimar->Write(OpenConsole() + ":click 进入\n:until 19200\n" + Then("entered"));
    ASSERT_TRUE(tovimar->WaitForText("entered")) << tovimar->Errors();
  }
  EXPECT_THAT(Differences(House(3)), IsEmpty());

  // A later one fetches the changed files one by one.
  platform_->Publish(ann_.username, "house", House(4));
  const std::string download = OpenConsole() + ":click 进入\n:click online\n:click confirm\n";
  platform_->AddFault({.on = {"GET", "/raw"}, .kind = Fault::Kind::Hold, .skip = kNotes / 2});
  {
    const auto tovimar = Start();
    tovimar->Write(download);
    ASSERT_NO_FATAL_FAILURE(KillWhenHeld(*tovimar, {"GET", "/raw"}));
  }
  EXPECT_EQ(ReadFile(Folder() / "revision.xml"), "3");
  EXPECT_THAT(Differences(House(4)), SizeIs(Gt(kNotes / 2)));
  platform_->ClearRequests();
  {
    const auto tovimar = Start();
    tovimar->Write(download + ":until 下载成功\n" + Then("downloaded"));
    ASSERT_TRUE(tovimar->WaitForText("downloaded")) << tovimar->Errors();
  }
  EXPECT_THAT(Differences(House(4)), IsEmpty());
  // It goes on from the note whose answer never came; the comparison took the first fetch.
  EXPECT_EQ(platform_.Count("GET", "/files/notes"), kNotes / 2 + 1);

  // The upload sends the notes that were edited here, and a saved block.
  WorldFiles edited;
  for (int i = 0; i < kNotes; ++i) {
    const std::string name = fmt::format("notes/{:02}.txt", i);
    edited[name] = "edited " + House(4)[name];
    WriteFile(Folder() / name, edited[name]);
  }
  const std::string upload = OpenConsole() + ":click 进入\n:until 19200\n" +
                             "/setblock 19201 5 19200 10:5\n/save\n:click project\n" +
                             ":click project.share\n:click start_upload\n";
  platform_->AddFault(
      {.on = {"PUT", "/files/notes"}, .kind = Fault::Kind::Hold, .skip = kNotes / 2});
  {
    const auto tovimar = Start();
    tovimar->Write(upload);
    ASSERT_NO_FATAL_FAILURE(KillWhenHeld(*tovimar, {"PUT", "/files/notes"}));
  }
  EXPECT_EQ(Checkout(project).at("revision.xml"), "4");
  platform_->ClearRequests();
  {
    const auto tovimar = Start();
    tovimar->Write(upload + ":click done\n" + Then("uploaded"));
    ASSERT_TRUE(tovimar->WaitForText("uploaded")) << tovimar->Errors();
  }
  // The held note was stored, though its answer never came.
  EXPECT_EQ(platform_.Count("PUT", "/files/notes"), kNotes / 2 - 1);
  const WorldFiles online = Checkout(project);
  const auto onlineFile = [&](const std::string& name) {
    return online.contains(name) ? online.at(name) : "";
  };
  for (const auto& [name, content] : edited) EXPECT_EQ(onlineFile(name), content) << name;
  for (const char* name : {"revision.xml", "blockWorld/75_75.region", "tag.xml"}) {
    EXPECT_EQ(onlineFile(name), ReadFile(Folder() / name)) << name;
  }
  EXPECT_EQ(onlineFile("revision.xml"), "6");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Folder())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
  }
}

TEST_F(KilledSync, AFileThatWasBeingWrittenWhenTheProgramDiedIsNeitherUploadedNorTorn) {
  constexpr std::size_t kBlobSize = 8 << 20;
  constexpr int kTries = 10;
  WorldFiles files = House(3);
  files["big.bin"] = std::string(kBlobSize, 'a');
  const std::int64_t project = platform_->Publish(ann_.username, "house", files);
  {
    const auto tovimar = Start();
    tovimar->Write(OpenConsole() + ":click 进入\n:until 19200\n" + Then("entered"));
    ASSERT_TRUE(tovimar->WaitForText("entered")) << tovimar->Errors();
  }

  // Killed while it writes a new version of the large file. The kill lands when the draft appears,
  // but a test that is not scheduled in time may find the file written already: then a newer
  // version is published and fetched, until a kill comes between the draft's first byte and its
  // rename. Whenever the kill lands, the file is one version whole.
  const auto isDraft = [](const auto& entry) {
    return fs::IsDraft(entry.path().filename().string());
  };
  const auto hasDraft = [&] {
    return std::ranges::any_of(std::filesystem::directory_iterator(Folder()), isDraft);
  };
  const local::RequestFilter fetch{"GET", "big.bin/raw"};
  std::string kept = files["big.bin"];
  bool killedWhileWriting = false;
  for (int version = 4; version < 4 + kTries && !killedWhileWriting; ++version) {
    SCOPED_TRACE(version);
    files = House(version);
    files["big.bin"] = std::string(kBlobSize, static_cast<char>('a' + version));
    platform_->Publish(ann_.username, "house", files);
    platform_->ClearRequests();
    platform_->AddFault({.on = fetch, .kind = Fault::Kind::Hold});
    {
      const auto tovimar = Start();
      tovimar->Write(OpenConsole() + ":click 进入\n:click online\n:click confirm\n");
      ASSERT_NO_FATAL_FAILURE(UntilHeld(fetch));
      FolderWatch watch(Folder(), IN_CREATE);
      platform_->ReleaseHeld();
      ASSERT_TRUE(watch.WaitFor(".draft-"));
      tovimar->Signal(SIGKILL);
      ASSERT_EQ(tovimar->Wait(), 128 + SIGKILL);
    }
    const bool draftStands = hasDraft();
    const std::string now = ReadFile(Folder() / "big.bin");
    ASSERT_TRUE(now == kept || now == files["big.bin"]) << "the file is torn";
    killedWhileWriting = draftStands && now == kept;
    kept = now;
  }
  ASSERT_TRUE(killedWhileWriting) << "no kill came while the file was written";

  // Entered as it is, and uploaded from here.
  platform_->ClearFaults();
  const std::string revision = ReadFile(Folder() / "revision.xml");
  {
    const auto tovimar = Start();
    tovimar->Write(OpenConsole() + ":click 进入\n:click offline\n:until 19200\n/save\n/save\n" +
                   ":click project\n:click project.share\n:click start_upload\n:click done\n" +
                   Then("uploaded"));
    ASSERT_TRUE(tovimar->WaitForText("uploaded")) << tovimar->Errors();
  }
  const WorldFiles online = Checkout(project);
  EXPECT_EQ(online.at("revision.xml"), std::to_string(std::stoi(revision) + 2));
  EXPECT_EQ(online.at("big.bin"), kept);
  for (const auto& [name, content] : online) {
    EXPECT_FALSE(fs::IsDraft(std::filesystem::path(name).filename().string())) << name;
  }
}

}  // namespace
}  // namespace tovimar::test
