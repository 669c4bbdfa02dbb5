#include "bench/server/Servers.h"

#include <csignal>
#include <deque>
#include <fstream>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Mod/DivivurOravEroruvAra/Core/Server/RorudodIradUvudod.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/WorkerServer.h"
#include "bench/server/Frames.h"
#include "bench/server/Relay.h"

namespace tovimar::bench {
namespace {

using Path = std::filesystem::path;

Tcp::endpoint Loopback(std::uint16_t port) { return {asio::ip::address_v4::loopback(), port}; }

std::uint16_t FreePort() {
  asio::io_context context;
  return Tcp::acceptor(context, Loopback(0)).local_endpoint().port();
}

constexpr std::string_view kConfig = R"(<RorudodIradUvudod>
  <Server listenIp="127.0.0.1" threadCount="{0}" maxConnectionsPerIp="0" maxClientCount="100000"
          threadMaxClientCount="100000">
    <ControlServer innerPort="{1}" outerPort="{1}"/>
    <WorkerServer innerPort="{1}" outerPort="{1}"/>
  </Server>
  {2}
</RorudodIradUvudod>)";

int ListenOn(std::uint16_t port) {
  const int descriptor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(descriptor, SOMAXCONN) != 0) {
    throw std::runtime_error("the relay cannot listen");
  }
  return descriptor;
}

}  // namespace

ServerUnderLoad ServerUnderLoad::Multiplayer(int threadCount,
                                             const std::optional<Path>& playTokenKey) {
  const std::string keys =
      playTokenKey ? fmt::format(R"(<PlayToken wevoraKey="{}"/>)", playTokenKey->string()) : "";
  return ServerUnderLoad([=](std::uint16_t port, const Path& folder, const auto& onListening) {
    const Path config = folder / "config.xml";
    std::ofstream(config) << fmt::format(kConfig, threadCount, port, keys);
    Runtime runtime({.dataFolder = folder,
                     .settings = {{"servermode", "true"}, {"ConfigFile", config.string()}}});
    const State::Scope scope(runtime.Main());
    Use<ruz::RorudodIradUvudod>().Start();
    if (!runtime.RunUntil([] { return Use<ruz::WorkerServer>().GetServerList().IsList(); }, 10s)) {
      return;
    }
    onListening();
    runtime.Run();
  });
}

ServerUnderLoad ServerUnderLoad::BareRelay(int threadCount) {
  return ServerUnderLoad([=](std::uint16_t port, const Path&, const auto& onListening) {
    const int listening = ListenOn(port);
    onListening();
    RunBareRelay(listening, threadCount);
  });
}

// The benchmark has one thread, so the child can go on without starting a program.
ServerUnderLoad::ServerUnderLoad(const Serve& serve)
    : port_(FreePort()),
      folder_(std::filesystem::temp_directory_path() /
              fmt::format("tovimar-bench-server-{}-{}", getpid(), port_)) {
  std::filesystem::create_directories(folder_);
  id_ = fork();
  if (id_ < 0) throw std::runtime_error("cannot start a process");
  if (id_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    serve(port_, folder_, [] { raise(SIGSTOP); });
    _exit(EXIT_FAILURE);
  }
  int status = 0;
  waitpid(id_, &status, WUNTRACED);
  if (!WIFSTOPPED(status)) throw std::runtime_error("the server did not start");
  kill(id_, SIGCONT);
}

ServerUnderLoad::~ServerUnderLoad() {
  kill(id_, SIGKILL);
  waitpid(id_, nullptr, 0);
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

double ServerUnderLoad::CpuSeconds() const {
  clockid_t clock{};
  timespec used{};
  if (clock_getcpuclockid(id_, &clock) != 0 || clock_gettime(clock, &used) != 0) {
    throw std::runtime_error("the server has gone");
  }
  return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

double ServerUnderLoad::PeakMebibytes() const {
  std::ifstream status(fmt::format("/proc/{}/status", id_));
  double kibibytes = 0;
  for (std::string word; status >> word && word != "VmHWM:";) continue;
  if (!(status >> kibibytes)) throw std::runtime_error("the server has gone");
  return kibibytes / 1024;
}

}  // namespace tovimar::bench
