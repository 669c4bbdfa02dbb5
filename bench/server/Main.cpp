#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <thread>

#include <fmt/core.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/server/Crowd.h"
#include "bench/server/Crowds.h"
#include "bench/server/Servers.h"
#include "bench/support/Report.h"
#include "engine/data/PlayToken.h"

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
/// Its two players log in with the tokens that the environment gives it.
class ProtocolClient {
 public:
  ProtocolClient(std::uint16_t port, const play_token::Signer& signer) {
    const auto now = play_token::Clock::now();
    const std::string ann = signer.Sign("ann", "ann", false, now);
    const std::string bob = signer.Sign("bob", "bob", false, now);
    id_ = fork();
    if (id_ != 0) return;
    dup2(STDERR_FILENO, STDOUT_FILENO);
    setenv("PLAY_TOKEN_ANN", ann.c_str(), 1);
    setenv("PLAY_TOKEN_BOB", bob.c_str(), 1);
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
  pid_t id_ = -1;
  bool done_ = false;
};

/// The key with which the benchmark signs its players' play tokens, as a service would, and the
/// public key that the server is given; both in a folder of their own while it runs.
class TokenService {
 public:
  TokenService()
      : folder_(std::filesystem::temp_directory_path() /
                fmt::format("tovimar-bench-tokens-{}", getpid())),
        signer_(Open(folder_)) {}
  TokenService(const TokenService&) = delete;
  TokenService& operator=(const TokenService&) = delete;
  ~TokenService() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  const play_token::Signer& Signer() const { return signer_; }
  std::filesystem::path PublicKey() const { return folder_ / play_token::kPublicKeyFile; }

 private:
  static play_token::Signer Open(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    auto signer = play_token::Signer::OpenOrCreate(folder, std::string(play_token::kWevora));
    if (!signer) throw std::runtime_error(signer.Message());
    return *std::move(signer);
  }

  std::filesystem::path folder_;
  play_token::Signer signer_;
};

/// The machine's load over the last minute, which the other users of a shared machine make.
double LoadAverage() {
  double load = 0;
  std::ifstream("/proc/loadavg") >> load;
  return load;
}

/// The cores that the benchmark and its children may run on, fewer than the machine's when it is
/// started under `taskset`.
int UsableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 0;
  return CPU_COUNT(&cores);
}

/// So many players a process of the load generator drives, which keeps it off the critical path.
constexpr int kPlayersPerCrowd = 2000;

Measured MeasureMoves(Crowds& crowds, const ServerUnderLoad& server) {
  const double before = server.CpuSeconds();
  Crowd::Outcome outcome = crowds.MoveSteadily(kMoveTime);
  return {std::move(outcome), server.CpuSeconds() - before};
}

// Against the relay, with as many threads as the server has worker states, in the same run.
void FullServer(int players, const TokenService& tokens) {
  const Crowd::Shape shape{
      .players = players, .perWorld = 20, .threadCount = 4, .movesPerSecond = 2};
  const int processes = players / kPlayersPerCrowd;
  const auto row = [players](std::string_view figure) {
    return fmt::format("server: {} in worlds of 20 at 2 moves a second, {}",
                       players == 8000 ? "8,000" : "16,000", figure);
  };
  const double loadBefore = LoadAverage();
  auto [bare, bareJoin] = [&] {
    Crowds crowds(shape, processes);
    const auto relay = ServerUnderLoad::BareRelay(shape.threadCount);
    crowds.Join(relay.Port(), true);
    const double joining = relay.CpuSeconds();
    return std::pair{MeasureMoves(crowds, relay), joining};
  }();

  Crowd::Shape withTokens = shape;
  withTokens.signer = &tokens.Signer();
  Crowds crowds(withTokens, processes);
  const auto server = ServerUnderLoad::Multiplayer(shape.threadCount, tokens.PublicKey());
  const double loginSeconds =
      std::chrono::duration<double>(crowds.Join(server.Port(), false)).count();
  const double loginCpu = server.CpuSeconds();
  ProtocolClient client(server.Port(), tokens.Signer());
  Measured own = MeasureMoves(crowds, server);
  const bool isInOrder = client.Succeeded();

  const double p99 = own.outcome.Percentile(0.99);
  const double ratio = own.cpuSeconds / bare.cpuSeconds;
  const double peak = server.PeakMebibytes();
  if (players == 8000) {
    AtMost(row("all logged in, tokens checked"), loginSeconds, 1, "s");
    AtMost(row("deliveries lost"), own.Lost(), 0, "");
    AtMost(row("99% of deliveries"), p99, 50, "ms");
    AtMost(row("CPU against the relay"), ratio, 1.3, "times");
    AtMost(row("peak memory"), peak, 1024, "MiB");
  } else {
    Note(row("all logged in, tokens checked"), loginSeconds, "s");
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
  Note(row("machine's load before"), loadBefore, "");
  Note(row("machine's load after"), LoadAverage(), "");
}

void FullServers() {
  Note("server: processor cores of this machine", std::thread::hardware_concurrency(), "");
  Note("server: cores that the benchmark may use", UsableCores(), "");
  const TokenService tokens;
  FullServer(8000, tokens);
  FullServer(16000, tokens);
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
