// How soon the bounds act: a runaway script against its time, and the platform's other requests
// against a crowd of wrong passwords.

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "bench/support/Report.h"
#include "engine/net/HttpClient.h"
#include "engine/runtime/Runtime.h"
#include "engine/script/Interpreter.h"
#include "engine/script/Script.h"
#include "engine/script/Table.h"
#include "local/Server.h"

namespace tovimar {
namespace {

using namespace std::chrono_literals;

// Ends the process at once when a precondition or expected result does not hold, so no figure is
// printed for a run that went another way. Unlike assert, it stays active in builds that define
// NDEBUG.
void Require(bool holds) {
  if (!holds) std::abort();
}

void MeasureRunawayScript() {
  script::Interpreter& interpreter = Use<script::Interpreter>();
  // The instruction limit is set so high that the time limit is the one to stop the script.
  interpreter.SetLimits({.instructions = std::int64_t{1} << 60, .time = 1s});
  const auto globals = script::NewGlobals();
  const double milliseconds = bench::Milliseconds([&] {
    // The script asks for 100 million sorts of a 100,000-element table, far more than a second
    // allows. Most of its time passes inside table.sort, so the stop has to work there as well as
    // between script instructions.
    const auto ran = script::Run(
        "local t = {} for i = 1, 1e5 do t[i] = i end for j = 1, 1e8 do table.sort(t) end", "sort",
        globals);
    Require(!ran && ran.Message().find("too long") != std::string::npos);
  });
  // Leaves 100 ms beyond the limit of 1 s for noticing it and unwinding.
  bench::AtMost("a loop of sorts stopped, with a time of 1 s", milliseconds, 1100, "ms");
}

void MeasureCoroutineHoard() {
  script::Interpreter& interpreter = Use<script::Interpreter>();
  // A generous time, so that memory runs out first; the check on the message below confirms which
  // limit acted.
  interpreter.SetLimits({.time = 60s});
  const auto ran = script::Run("local t = {} for i = 1, 1e8 do t[i] = coroutine.create(print) end",
                               "hoard", script::NewGlobals());
  Require(!ran && ran.Message().find("not enough memory") != std::string::npos);
  // This is the memory of the whole process, not only the script's, hence a bound above the
  // budget. The shift turns bytes into whole MiB, rounding down.
  bench::AtMost("resident once coroutines fill the 256 MiB budget",
                static_cast<double>(bench::ResidentBytes() >> 20), 300, "MiB");
}

void MeasureSignInCrowd() {
  constexpr int kWrongSignIns = 200;
  const auto folder =
      std::filesystem::temp_directory_path() / fmt::format("tovimar-bench-limits-{}", ::getpid());
  {
    auto server = local::Server::Start({.dataFolder = folder});
    Require(static_cast<bool>(server));
    (*server)->AddUser("ann", "ann-secret");
    std::vector<net::HttpCall> calls;
    int answered = 0;
    for (int i = 0; i < kWrongSignIns; ++i) {
      net::HttpRequest login{.method = "POST", .url = (*server)->Url("/core/v0/users/login")};
      login.SetJson(Record{{"username", "ann"}, {"password", "wrong"}});
      // The calls are kept in the vector so that their handles live until the block ends.
      calls.push_back(net::Fetch(login, [&](const net::HttpResponse&) { ++answered; }));
    }
    // The condition is never true, so the loop runs for the full 200 ms and gets the sign-ins
    // under way before the timed request.
    Runtime::Current().RunUntil([] { return false; }, 200ms);
    const double milliseconds = bench::Milliseconds([&] {
      const auto answer =
          net::FetchAndWait({.url = (*server)->Url("/core/v0/wevoras/currentTime")});
      Require(answer.status == 200);
    });
    bench::AtMost(fmt::format("currentTime while {} wrong sign-ins wait", kWrongSignIns),
                  milliseconds, 100, "ms");
    // Shows how much of the crowd was still waiting: 200 here would mean that the timed request
    // had no competition left at its end.
    bench::Note("wrong sign-ins answered by then", answered, "");
  }
  // The server's block has ended by now, so its files are removed only after it is destroyed.
  std::filesystem::remove_all(folder);
}

void Run() {
  Runtime runtime(Environment{});
  const State::Scope scope(runtime.Main());
  MeasureRunawayScript();
  MeasureCoroutineHoard();
  MeasureSignInCrowd();
}

}  // namespace
}  // namespace tovimar

int main() { tovimar::Run(); }
