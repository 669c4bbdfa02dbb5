/*
 * Runs a file server in a second runtime on a loopback port and lets the test's own runtime act as
 * its client, to pin down which files may cross between them. StartServer fills the server's
 * folder and stores its port, so it has to run before Call or SetIpPort, which use that port. Call
 * speaks the protocol with raw messages, while the later tests go through the client side and the
 * local store.
 */
#include "Mod/DivivurOravEroruvAra/FileSync/Common.h"
#include "Mod/DivivurOravEroruvAra/FileSync/FileSync.h"
#include "Mod/DivivurOravEroruvAra/FileSync/FileSyncBackUp.h"
#include "Mod/DivivurOravEroruvAra/FileSync/Protocol.h"
#include "engine/fs/Files.h"
#include "engine/net/Transport.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::test {
namespace {

using namespace ruz::filesync;
using testing::IsEmpty;

/// The test's runtime is a client; the server has one of its own.
class FileSyncTest : public RuntimeTest {
 protected:
  template <typename Facade>
  void StartServer() {
    // Only a.txt lies inside the shared folder. secret.txt sits one level above it, so a path that
    // climbs out would have something real to fetch.
    WriteFile(serverData_ / "FileSync/sub/a.txt", "abc");
    WriteFile(serverData_ / "secret.txt", "secret");
    Environment environment = TestEnvironment(serverData_.Path());
    environment.settings["servermode"] = "true";
    // While this scope lasts the server's main state is the current one, so the facade, the
    // listening port and the settling below belong to the server and not to the test's runtime.
    const State::Scope scope(server_.emplace(environment).Main());
    Use<Facade>();
    port_ = std::to_string(*net::Transport::Current().Listen("127.0.0.1", "0"));
    server_->Settle();
  }

  /// Sends the messages as a stranger, and gives the answer to the last, which asks for the list.
  List Call(std::string_view file, std::string_view answerFile, List messages) {
    // Shared with the handler below, so that an answer arriving after Call has returned still has
    // a list to go to.
    const auto answers = std::make_shared<List>();
    GetRuntime().StartState(kState);
    GetRuntime().RegisterFile(
        answerFile, [answers, main = State::Current().GetMailbox()](const Message& message) {
          // The answer is posted to the mailbox of the state that ran Call, so the list is filled
          // and read in that state only.
          main.Post([answers, body = message.body] { answers->push_back(body); });
        });
    ruz::AddPublicFile(answerFile);
    net::Transport& transport = net::Transport::Current();
    const auto peer = transport.AddPeer("server", "127.0.0.1", port_);
    // Being last, the list request shows what the server still shares after all the other
    // messages, and its answer ends the wait below.
    messages.push_back(Record{{"action", "GetSyncFileList"}});
    for (const Value& message : messages) {
      transport.SendAndWait({"FileSync", "server", std::string(file)}, transport.Encode(message),
                            30s);
    }
    EXPECT_TRUE(
        RunUntil([&] { return !answers->empty() && answers->back()["filelist"].IsList(); }));
    return *answers;
  }

  const Value listed_ =
      List{Record{{"filepath", "sub/a.txt"}, {"sha", "qZk+NkcGgWq6PiVxeFDCbJzQ2J0="}}};
  TempFolder serverData_;
  std::optional<Runtime> server_;
  std::string port_;
};

TEST_F(FileSyncTest, AClientGetsNothingFromOutsideTheFolder) {
  StartServer<FileSync>();
  // The first message tries to move the shared folder up to the one that holds secret.txt; the
  // list at the end shows that it had no effect.
  List messages{Record{{"action", "StaticInit"}, {"fileSyncDir", serverData_.Path().string()}}};
  for (const std::string& path :
       std::vector<std::string>{"secret.txt", "../secret.txt", "sub\\..\\..\\secret.txt",
                                serverData_ / "secret.txt", "./Config.txt"}) {
    messages.push_back(Record{{"action", "GetSyncFile"}, {"filepath", path}});
  }
  const List answers = Call(kServerFile, kClientFile, messages);
  // Seven messages went out: the five file requests and the list request make six answers, and
  // StaticInit gets none.
  ASSERT_EQ(answers.size(), 6u);
  for (const Value& answer : answers) EXPECT_EQ(answer["filecache"], Value());
  EXPECT_EQ(answers.back()["filelist"], listed_);
}

TEST_F(FileSyncTest, TheOlderServerTakesNoOrdersAndNoFilesFromAClient) {
  StartServer<FileSyncBackUp>();
  const List answers =
      Call(FileSyncBackUp::kFile, FileSyncBackUp::kFile,
           {Record{{"action", "Init"}, {"fileSyncDir", serverData_.Path().string()}},
            Record{{"action", "SetSyncFile"}, {"filecache", Record{{"filepath", "planted"}}}}});
  EXPECT_EQ(answers.back()["filelist"], listed_);
  EXPECT_FALSE(fs::Exists(serverData_ / "FileSync/planted"));
}

TEST_F(FileSyncTest, TheOlderFormCopiesAFolderToo) {
  StartServer<FileSyncBackUp>();
  Use<FileSyncBackUp>().SetIpPort("127.0.0.1", port_);
  Use<FileSyncBackUp>().Refresh();
  // Config.txt is what the wait looks for, so a.txt in its subfolder must already be on disk when
  // it appears.
  ASSERT_TRUE(RunUntil([] { return fs::Exists("FileSync/Config.txt"); }));
  EXPECT_EQ(ReadFile(data_ / "FileSync/sub/a.txt"), "abc");
}

TEST_F(FileSyncTest, AFileThatCouldNotBeWrittenIsNotRecorded) {
  WriteFile(data_ / "sync/file", "in the way");
  Common store;
  store.ThreadStaticInit(data_ / "sync");
  // The first path needs a folder where a plain file already stands, and the second leaves the
  // store's folder. Neither may enter the list, or the store would claim a file it does not hold.
  for (const char* path : {"file/below", "../outside"}) {
    store.SetSyncFile(Record{{"filepath", path}, {"sha", "x"}, {"text", "y"}});
  }
  EXPECT_THAT(store.GetFileList(), IsEmpty());
  EXPECT_FALSE(fs::Exists("outside"));
}

}  // namespace
}  // namespace tovimar::test
