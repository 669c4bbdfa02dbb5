#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>
#include <thread>

#include <fmt/core.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/server/Crowd.h"
#include "bench/server/Crowds.h"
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
    const auto relay = ServerUnderLoad::BareRelay(1);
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

/// The client that knows only the protocol document, beside the crowd: its burst of moves and
/// blocks must reach its other player whole and in order. It says why it failed on standard error.
class ProtocolClient {
 public:
  explicit ProtocolClient(std::uint16_t port) : id_(fork()) {
    if (id_ != 0) return;
    dup2(STDERR_FILENO, STDOUT_FILENO);
    const std::string portText = std::to_string(port);
    execlp("python3", "python3", "tests/journeys/server/protocol_client.py", "127.0.0.1",
           portText.c_str(), nullptr);
    _exit(EXIT_FAILURE);
  }
  ProtocolClient(const ProtocolClient&) = delete;
  ProtocolClient& operator=(const ProtocolClient&) = delete;
  ~ProtocolClient() {
    if (id_ > 0 && !done_) waitpid(id_, nullptr, 0);
  }

  bool Succeeded() {
    int status = 0;
    done_ = id_ > 0 && waitpid(id_, &status, 0) == id_;
    return done_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  pid_t id_;
  bool done_ = false;
};

/// So many players a process of the load generator drives, which keeps it off the critical path.
constexpr int kPlayersPerCrowd = 2000;

Measured MeasureMoves(Crowds& crowds, const ServerUnderLoad& server) {
  const double before = server.CpuSeconds();
  Crowd::Outcome outcome = crowds.MoveSteadily(kMoveTime);
  return {std::move(outcome), server.CpuSeconds() - before};
}

// Against the relay, with as many threads as the server has worker states, in the same run.
void FullServer(int players) {
  const Crowd::Shape shape{
      .players = players, .perWorld = 20, .threadCount = 4, .movesPerSecond = 2};
  const int processes = players / kPlayersPerCrowd;
  const auto row = [players](std::string_view figure) {
    return fmt::format("server: {} in worlds of 20 at 2 moves a second, {}",
                       players == 8000 ? "8,000" : "16,000", figure);
  };
  auto [bare, bareJoin] = [&] {
    Crowds crowds(shape, processes);
    const auto relay = ServerUnderLoad::BareRelay(shape.threadCount);
    crowds.Join(relay.Port(), true);
    const double joining = relay.CpuSeconds();
    return std::pair{MeasureMoves(crowds, relay), joining};
  }();

  Crowds crowds(shape, processes);
  const auto server = ServerUnderLoad::Multiplayer(shape.threadCount);
  const double loginSeconds = Milliseconds([&] { crowds.Join(server.Port(), false); }) / 1000;
  const double loginCpu = server.CpuSeconds();
  ProtocolClient client(server.Port());
  Measured own = MeasureMoves(crowds, server);
  const bool isInOrder = client.Succeeded();

  const double p99 = own.outcome.Percentile(0.99);
  const double ratio = own.cpuSeconds / bare.cpuSeconds;
  const double peak = server.PeakMebibytes();
  if (players == 8000) {
    AtMost(row("all logged in"), loginSeconds, 1, "s");
    AtMost(row("deliveries lost"), own.Lost(), 0, "");
    AtMost(row("99% of deliveries"), p99, 50, "ms");
    AtMost(row("CPU against the relay"), ratio, 1.3, "times");
    AtMost(row("peak memory"), peak, 1024, "MiB");
  } else {
    Note(row("all logged in"), loginSeconds, "s");
    AtMost(row("deliveries lost"), own.Lost(), 0, "");
    AtMost(row("99% of deliveries"), p99, 100, "ms");
    Note(row("CPU against the relay"), ratio, "times");
    Note(row("peak memory"), peak, "MiB");
  }
  Note(row("peak memory per player"), peak * 1024 / players, "KiB");
  AtMost(row("protocol client's sessions failed"), isInOrder ? 0 : 1, 0, "");
  Note(row("processes of the load generator"), processes, "");
  Note(row("CPU for the logins"), loginCpu, "s");
  Note(row("relay's CPU for the connections"), bareJoin, "s");
  Note(row("CPU while they move"), own.CpuShare(), "% of a core");
  Note(row("relay's CPU while they move"), bare.CpuShare(), "% of a core");
  Note(row("relay's 99% of deliveries"), bare.outcome.Percentile(0.99), "ms");
  Note(row("relay's deliveries lost"), bare.Lost(), "");
}

void FullServers() {
  Note("server: processor cores of this machine", std::thread::hardware_concurrency(), "");
  FullServer(8000);
  FullServer(16000);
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
       {std::pair{"world", &OneFullWorld}, {"full", &FullServers}, {"throughput", &Throughput}}) {
    if (count < 2 || std::string_view(arguments[1]) == name) run();
  }
} catch (const std::exception& error) {
  fmt::print(stderr, "server: {}\n", error.what());
  return EXIT_FAILURE;
}
