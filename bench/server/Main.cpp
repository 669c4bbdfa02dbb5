#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include <fmt/core.h>
#include <sys/resource.h>

#include "bench/server/Crowd.h"
#include "bench/server/Servers.h"
#include "bench/support/Report.h"

namespace tovimar::bench {
namespace {

using namespace std::chrono_literals;

constexpr auto kMoveTime = 8s;

struct Measured {
  Crowd::Outcome outcome;
  double cpuSeconds;

  double Lost() const { return static_cast<double>(outcome.expected - outcome.delays.size()); }
  double CpuShare() const { return 100 * cpuSeconds / kMoveTime.count(); }
};

Measured MeasureMoves(Crowd& crowd, const ServerUnderLoad& server) {
  const double before = server.CpuSeconds();
  Crowd::Outcome outcome = crowd.MoveSteadily(kMoveTime);
  return {std::move(outcome), server.CpuSeconds() - before};
}

// Each crowd outlives its server, which would otherwise log every lost connection.
void OneWorld(int framesPerMove, std::string_view what) {
  const Crowd::Shape shape{.players = 200, .perWorld = 200, .framesPerMove = framesPerMove};
  const Measured bare = [&] {
    Crowd crowd(shape);
    const auto relay = ServerUnderLoad::BareRelay();
    crowd.Connect(relay.Port());
    return MeasureMoves(crowd, relay);
  }();

  Crowd crowd(shape);
  const auto server = ServerUnderLoad::Multiplayer(shape.threadCount);
  crowd.LogIn(server.Port());
  Measured own = MeasureMoves(crowd, server);
  const auto row = [what](std::string_view figure) {
    return fmt::format("server: 200 in one world{}, {}", what, figure);
  };
  AtMost(row("deliveries lost"), own.Lost(), 0, "");
  AtMost(row("99% of deliveries"), own.outcome.Percentile(0.99), 50, "ms");
  Note(row("CPU"), own.CpuShare(), "% of a core");
  Note(fmt::format("server: 200 on a bare relay{}, CPU", what), bare.CpuShare(), "% of a core");
  AtMost(row("CPU against the relay"), own.cpuSeconds / bare.cpuSeconds, 2, "times");
}

// Thirty frames a move stay just under the size from which the server compresses what it sends;
// forty go over it, so that each broadcast is compressed once for all its receivers.
void OneFullWorld() {
  OneWorld(30, "");
  OneWorld(40, ", 40 frames a move");
}

void FullServer() {
  constexpr Crowd::Shape kShape{.players = 8000, .perWorld = 20, .threadCount = 4};
  Crowd crowd(kShape);
  const auto server = ServerUnderLoad::Multiplayer(kShape.threadCount);
  AtMost("server: 8,000 in worlds of 20, all logged in",
         Milliseconds([&] { crowd.LogIn(server.Port()); }) / 1000, 60, "s");
  Note("server: 8,000 in worlds of 20, CPU for the logins", server.CpuSeconds(), "s");
  Measured own = MeasureMoves(crowd, server);
  AtMost("server: 8,000 in worlds of 20, 99% of deliveries", own.outcome.Percentile(0.99), 100,
         "ms");
  Note("server: 8,000 in worlds of 20, CPU while they move", own.CpuShare(), "% of a core");
  AtMost("server: 8,000 in worlds of 20, peak memory", server.PeakMebibytes(), 1024, "MiB");
}

void Throughput() {
  for (const int threadCount : {1, 2, 4}) {
    const Crowd::Shape shape{.players = 800, .perWorld = 20, .threadCount = threadCount};
    Crowd crowd(shape);
    const auto server = ServerUnderLoad::Multiplayer(threadCount);
    crowd.LogIn(server.Port());
    Note(fmt::format("server: 800 moving flat out, threadCount {}", threadCount),
         crowd.MoveFlatOut(3s), "deliveries/s");
  }
}

void AllowAllDescriptors() {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace
}  // namespace tovimar::bench

/// With an argument (world, full or throughput) it runs only that part.
int main(int count, char** arguments) try {
  using namespace tovimar::bench;
  AllowAllDescriptors();
  for (const auto& [name, run] :
       {std::pair{"world", &OneFullWorld}, {"full", &FullServer}, {"throughput", &Throughput}}) {
    if (count < 2 || std::string_view(arguments[1]) == name) run();
  }
} catch (const std::exception& error) {
  fmt::print(stderr, "server: {}\n", error.what());
  return EXIT_FAILURE;
}
