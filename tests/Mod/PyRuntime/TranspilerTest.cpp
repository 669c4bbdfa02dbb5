#include <random>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "Mod/PyRuntime/Transpiler/Transpiler.h"
#include "engine/fs/Files.h"
#include "engine/net/HttpServer.h"
#include "engine/script/Script.h"
#include "engine/script/Table.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/net/RawSocket.h"

namespace tovimar::test {
namespace {

using pyruntime::Transpiler;

class TranspilerTest : public RuntimeTest {
 protected:
  /// A service program "fake-py2zem" that answers every request with `answer`, whose "%s" is
  /// the Python expression `owner` over `port` (its own) and `owner` (the launching program).
  /// Like the real one, it ends once no request has come for its `--max_alive_interval`.
  void WriteFakeService(std::string_view answer, std::string_view owner) const {
    const auto program = data_ / "fake-py2zem";
    WriteFile(program, fmt::format(R"(#!/bin/sh
OWNER=$PPID exec timeout 60 python3 -c '
import os, sys, http.server
port = int(sys.argv[4])
owner = int(os.environ["OWNER"])
class Answer(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.end_headers()
        self.wfile.write(({} % ({})).encode())
    def log_message(self, *arguments):
        pass
class Service(http.server.HTTPServer):
    timeout = float(sys.argv[6])
    def handle_timeout(self):
        sys.exit(0)
service = Service(("127.0.0.1", port), Answer)
while True:
    service.handle_request()
' "$@"
)",
                                   PythonText(answer), owner));
    chmod(program.c_str(), 0755);
  }

  static std::string PythonText(std::string_view text) {
    return "\"\"\"" + std::string(text) + "\"\"\"";
  }

  /// The first port that the client tries is one of this test's own.
  void StartAt(std::uint16_t port) {
    environment_.settings["py2zem_port"] = std::to_string(port);
    Restart();
  }

  /// A port that no other program is given while the test runs, and on which a service can
  /// listen: one that was only free when looked at may be another's by the time it starts.
  const ReservedPort free_;
};

TEST_F(TranspilerTest, WithoutItsProgramNothingIsPostedAndTheAnswerIsAFailure) {
  StartAt(free_.Number());
  int requests = 0;
  const auto stranger = *net::HttpServer::Start(
      {.port = static_cast<std::uint16_t>(std::stoi(environment_.settings["py2zem_port"]))},
      [&](const net::HttpExchange& exchange) {
        ++requests;
        exchange.Respond(net::HttpResponse::Json(200, Record{{"error", false}, {"zemcode", "x"}}));
      });
  Transpiler transpiler(data_ / "plugins/py2zem");
  EXPECT_EQ(transpiler.Transpile("print(1)"), std::pair(true, std::string(Transpiler::kNoAnswer)));
  EXPECT_FALSE(transpiler.IsStarted());
  EXPECT_FALSE(transpiler.KeepAlive());
  Settle();
  EXPECT_EQ(requests, 0);
  EXPECT_THAT(log_.Text(), testing::HasSubstr("py2zem.exe not exists in plugins/ directory"));
}

TEST_F(TranspilerTest, WithElevenPortsTakenNothingIsLaunchedAndTheNextSearchGoesOnFromTheLast) {
  // Eleven ports in a row that this test holds, below the range from which the system gives
  // ports to outgoing connections, which a busy machine may have used up.
  std::vector<std::unique_ptr<net::HttpServer>> taken;
  std::uint16_t first = 0;
  std::minstd_rand random(static_cast<unsigned>(::getpid()));
  for (int attempt = 0; attempt < 50 && taken.size() < 11; ++attempt) {
    taken.clear();
    first = static_cast<std::uint16_t>(20'000 + random() % 12'000);
    // The client's first port, set before the servers, which must not outlive the runtime.
    StartAt(first);
    for (int i = 0; i < 11; ++i) {
      auto server = net::HttpServer::Start({.port = static_cast<std::uint16_t>(first + i)},
                                           [](const net::HttpExchange&) {});
      if (!server) break;
      taken.push_back(*std::move(server));
    }
  }
  ASSERT_EQ(taken.size(), 11U);
  Transpiler transpiler(data_ / "fake-py2zem");
  WriteFile(data_ / "fake-py2zem", "#!/bin/sh\nexit 1\n");
  EXPECT_EQ(transpiler.Transpile("print(1)"), std::pair(true, std::string(Transpiler::kNoAnswer)));
  EXPECT_FALSE(transpiler.IsStarted());
  EXPECT_EQ(transpiler.Port(), first + 10);
  EXPECT_THAT(log_.Text(), testing::HasSubstr("py2zem.exe can not find an available http port"));
  // The next search goes on from where this one stopped, not from the first port, free now.
  taken.front().reset();
  transpiler.Start();
  EXPECT_GT(transpiler.Port(), first + 10);
}

TEST_F(TranspilerTest, AnAnswerWithoutCodeIsAFailure) {
  // A service that answers every request with a record that lacks the code.
  WriteFakeService(R"({"error": false, "owner": %s})", "owner");
  StartAt(free_.Number());
  Transpiler transpiler(data_ / "fake-py2zem");
  transpiler.Start();
  ASSERT_TRUE(transpiler.IsStarted());
  EXPECT_TRUE(transpiler.KeepAlive());
  EXPECT_EQ(transpiler.Transpile("print(1)"), std::pair(true, std::string(Transpiler::kNoAnswer)));
}

TEST_F(TranspilerTest, AServiceOfAnotherProgramThatTookThePortIsLeftForTheNextPort) {
  // On the first port the service that answers was launched by some other program, as when two
  // clients look at one free port at once; on the next it is this client's own.
  const std::uint16_t first = free_.Number();
  WriteFakeService(R"({"owner": %s})", fmt::format("1 if port == {} else owner", first));
  StartAt(first);
  Transpiler transpiler(data_ / "fake-py2zem");
  transpiler.Start();
  ASSERT_TRUE(transpiler.IsStarted());
  // A later port, the next one that is free: tests beside this one may hold the one after it.
  EXPECT_GT(transpiler.Port(), first);
}

TEST_F(TranspilerTest, TheRealServiceTranspilesAndOneStartIsEnough) {
  StartAt(free_.Number());
  Transpiler& transpiler = Use<Transpiler>();
  const auto [error, code] = transpiler.Transpile("x = 1\nprint(x + 2)\n");
  EXPECT_FALSE(error) << code;
  EXPECT_EQ(
      code,
      "local x\nx = 1\nprint((type(x) == \"number\" and (x + 2) < 9007199254740992 and (x + 2) "
      "or _add(x, 2)))\n-- python lines: 1,1,2\n");
  const std::uint16_t port = transpiler.Port();
  transpiler.Start();
  EXPECT_EQ(transpiler.Port(), port);
  const auto [failed, message] = transpiler.Transpile("a:[]");
  EXPECT_TRUE(failed);
  EXPECT_EQ(message, "invalid syntax at line 1 offset 2 in code 'a:[]' (not taken: annotations)");
}

TEST_F(TranspilerTest, TheServiceOutlastsAThreadThatSendsNoKeepAliveForSomeSeconds) {
  StartAt(free_.Number());
  Transpiler& transpiler = Use<Transpiler>();
  transpiler.Start();
  ASSERT_TRUE(transpiler.IsStarted());
  std::this_thread::sleep_for(6s);
  EXPECT_FALSE(transpiler.Transpile("print(1)\n").first);
}

TEST_F(TranspilerTest, InstallingMethodsReplacesEntriesAndKeepsTheRest) {
  const auto code = script::Table::New(Record{{"a", 1}, {"b", 2}});
  Transpiler::InstallMethods(*code, *script::Table::New(Record{}));
  EXPECT_EQ(script::Copy(Value(code)), Value(Record{{"a", 1}, {"b", 2}}));
  Transpiler::InstallMethods(*code, *script::Table::New(Record{{"b", 3}, {"c", 4}}));
  EXPECT_EQ(code->Get("a"), 1);
  EXPECT_EQ(code->Get("b"), 3);
  EXPECT_EQ(code->Get("c"), 4);
}

}  // namespace
}  // namespace tovimar::test
