/*
 * Runs the real server program as a child process, points one application's filesync command at it
 * and compares the copies by content. Each served file holds its own relative path as its text, so
 * the path alone tells what a fresh copy must read.
 */
#include "engine/fs/Files.h"
#include "tests/journeys/server/ServerProcess.h"
#include "tests/support/app/Journey.h"
#include "tests/support/net/RawSocket.h"

namespace tovimar::test {
namespace {

using FileSyncing = Journey;

TEST_F(FileSyncing, AFolderIsCopiedOnceAndAgainOnRefresh) {
  const ReservedPort port;
  const TempFolder home;
  WriteFile(home / "server.xml", ExampleConfig("config.xml", {{"9000", port.Text()}}));
  // deep/er/Config.txt shares its last name with the Config.txt read at the top of the client's
  // folder, so the two must stay apart.
  for (const char* name : {"a.txt", "b", "c", "d", "e", "deep/er/Config.txt", "z.txt"}) {
    WriteFile(home / "FileSync" / name, name);
  }
  Process server({Program("tovimar"), "--verbose", "--data", home.Path(), "servermode=true",
                  "ConfigFile=" + (home / "server.xml").string()});
  ASSERT_TRUE(server.WaitForText("成功连接控制服务")) << server.Errors();

  App& app = Start();
  const auto content = [](const char* name) {
    return fs::ReadFile(fs::Path("FileSync") / name).ValueOr("");
  };
  const auto syncUntil = [&](std::string_view word, const char* name) {
    app.Command(fmt::format("/ruz filesync -ip=127.0.0.1 -port={} {}", port.Text(), word));
    app.Until([&] { return content(name) == name && text::Contains(content("Config.txt"), name); });
  };
  syncUntil("", "z.txt");
  EXPECT_EQ(content("deep/er/Config.txt"), "deep/er/Config.txt");

  // The digests outlast a restart, and a change made here goes unnoticed.
  app.Restart();
  WriteFile(app.data / "FileSync/a.txt", "changed");
  for (const char* late : {"late1", "late2"}) {
    app.Command(fmt::format("/ruz filesync -port={}", port.Text()));
    WriteFile(home / "FileSync" / late, late);
    syncUntil(late, late);
  }
  // Both late files have arrived by now, yet the local edit stands; only the refresh below brings
  // back the served text.
  EXPECT_EQ(content("a.txt"), "changed");
  syncUntil("refresh", "a.txt");
}

}  // namespace
}  // namespace tovimar::test
