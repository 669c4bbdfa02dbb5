// Apply killed just before each change that it makes to the files, and the start after it.

#include <atomic>
#include <chrono>
#include <thread>

#include <dlfcn.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/zem_mod/AutoUpdater/UpdaterFixture.h"

namespace {

constexpr int kKilled = 137;

/// How many more changes the process makes before it dies; below 0 it never does.
std::atomic<int> changesLeft{-1};

void BeforeChange() {
  if (changesLeft.load() >= 0 && changesLeft.fetch_sub(1) == 0) _exit(kKilled);
}

template <typename Function>
Function* Real(const char* name) {
  return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// Every way that the program renames or removes a file or a folder.
extern "C" {
int rename(const char* from, const char* to) noexcept {
  static auto* const real = Real<int(const char*, const char*)>("rename");
  BeforeChange();
  return real(from, to);
}
int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept {
  static auto* const real = Real<int(int, const char*, int, const char*)>("renameat");
  BeforeChange();
  return real(fromFolder, from, toFolder, to);
}
int unlink(const char* path) noexcept {
  static auto* const real = Real<int(const char*)>("unlink");
  BeforeChange();
  return real(path);
}
int unlinkat(int folder, const char* path, int flags) noexcept {
  static auto* const real = Real<int(int, const char*, int)>("unlinkat");
  BeforeChange();
  return real(folder, path, flags);
}
int rmdir(const char* path) noexcept {
  static auto* const real = Real<int(const char*)>("rmdir");
  BeforeChange();
  return real(path);
}
int remove(const char* path) noexcept {
  static auto* const real = Real<int(const char*)>("remove");
  BeforeChange();
  return real(path);
}
}

namespace tovimar::autoupdater {
namespace {

/// The version file that the list brings, if any.
class KilledApply : public UpdaterTest, public testing::WithParamInterface<const char*> {
 protected:
  KilledApply() {
    test::WriteFile(data_ / "Texture/a.txt", "old a");
    test::WriteFile(data_ / "b.txt", "b");
    if (*GetParam()) {
      server_->Publish("1.4.7", {{"Texture/a.txt", "new a"},
                                 {"b.txt", "b"},
                                 {"c/d.txt", ""},
                                 {"version.txt", GetParam()}});
    }
  }

  /// "old" or "new" when the installation is wholly that version, else what it is.
  std::string Installed() const {
    const auto read = [&](const char* name) -> std::string {
      const fs::Path path = data_ / name;
      return std::filesystem::exists(path) ? test::ReadFile(path) : "(none)";
    };
    std::string state =
        fmt::format("version {:?}, a {:?}, b {:?}, d {:?}, gone {:?}", read("version.txt"),
                    read("Texture/a.txt"), read("b.txt"), read("c/d.txt"), read("gone.txt"));
    const std::string newVersion = *GetParam() ? GetParam() : "ver=1.4.7\n";
    if (state == fmt::format("version {:?}, a \"old a\", b \"b\", d \"(none)\", gone \"gone\"",
                             std::string("ver=1.4.2\n"))) {
      return "old";
    }
    if (state ==
        fmt::format("version {:?}, a \"new a\", b \"b\", d \"\", gone \"(none)\"", newVersion)) {
      return "new";
    }
    return state;
  }

  /// Runs Apply in a child process that dies before its change number `changes`, from 0; false
  /// when Apply ended before that. The child has only this thread, so this process must never
  /// have started the state where Apply works, nor may the child use the network.
  bool ApplyKilledAt(AssetsManager& manager, int changes) {
    const pid_t child = fork();
    if (child == 0) {
      changesLeft = changes;
      manager.Apply();
      Finish();
      _exit(0);
    }
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        kill(child, SIGKILL);
        ADD_FAILURE() << "the apply that dies at change " << changes << " hangs";
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == kKilled;
  }

  void Restore(const fs::Path& from) {
    std::filesystem::remove_all(data_.Path());
    std::filesystem::copy(from, data_.Path(), std::filesystem::copy_options::recursive);
  }
};

TEST_P(KilledApply, TheNextStartFindsTheOldVersionOrTheNewOneWhole) {
  const auto manager = Make();
  ASSERT_TRUE(Downloaded(*manager));
  const test::TempFolder before;
  std::filesystem::copy(data_.Path(), before / "data", std::filesystem::copy_options::recursive);

  int changes = 0;
  for (; changes < 200 && ApplyKilledAt(*manager, changes); ++changes) {
    // The next start: the updater takes back what a cut Apply left.
    (void)Make();
    EXPECT_THAT(Installed(), testing::AnyOf("old", "new")) << "killed before change " << changes;
    EXPECT_FALSE(std::filesystem::exists(data_ / "caches/.applying"));
    Restore(before / "data");
  }
  // Apply does change files, and ends once it has.
  EXPECT_GT(changes, 5);
  EXPECT_LT(changes, 200);
  const auto next = Make();
  Run(*next);
  EXPECT_EQ(Installed(), "new");
}

INSTANTIATE_TEST_SUITE_P(VersionFile, KilledApply, testing::Values("", "ver=1.4.7.20\n"),
                         [](const auto& info) { return *info.param ? "FromTheList" : "Written"; });

}  // namespace
}  // namespace tovimar::autoupdater
