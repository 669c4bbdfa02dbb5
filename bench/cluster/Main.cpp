// A control server, three workers of four states each, and two hosts of clients, as separate
// programs on hosts of their own (network namespaces, with a delay on every link), or on several
// loopback addresses where the machine cannot make hosts. 1,000 players join 50 worlds within a
// second; then as many again just after the control server has been killed and started anew;
// then a worker is cut off from the control server while players join its worlds elsewhere, and
// the link heals. Every player has a play token that the benchmark signs as the education service
// would. Then 1,000 pupils join 50 live lessons, once alone and once while a peer asks the control
// server the way 10,000 times a second, without a token and with its own.

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/cluster/Crowd.h"
#include "bench/support/Report.h"
#include "engine/core/Text.h"
#include "engine/data/Json.h"
#include "engine/data/PlayToken.h"
#include "tests/support/TempFolder.h"
#include "tests/support/process/Process.h"

namespace tovimar::bench::cluster {
namespace {

using namespace std::chrono_literals;
using test::Process;
using test::TempFolder;

constexpr int kPlayers = 1000, kWorlds = 50, kThreadMaxClientCount = 500;
constexpr std::string_view kLinked = "成功连接控制服务";

/// The server program: this build's, or another's that TOVIMAR_BENCH_SERVER names, to compare.
std::string ServerProgram() {
  const char* other = std::getenv("TOVIMAR_BENCH_SERVER");
  return other ? other : test::Program("tovimar");
}

}  // namespace

std::string Hosts() { return (test::SourceFolder() / "bench/cluster/hosts.sh").string(); }

namespace {

std::string RunHosts(const std::string& arguments) {
  const test::Finished done = test::RunProgram({"bash", "-c", Hosts() + " " + arguments});
  if (done.status != 0) {
    throw std::runtime_error(fmt::format("hosts.sh {}: {}", arguments, done.errors));
  }
  return std::string(text::Trim(done.output));
}

/// There are no hosts to put a delay between.
struct NoHosts : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Where the programs run: a network namespace each, or loopback addresses of one namespace.
class Cluster {
 public:
  explicit Cluster(int delayMs) {
    try {
      // TOVIMAR_BENCH_LOOPBACK asks for the loopback addresses where namespaces could be made.
      if (std::getenv("TOVIMAR_BENCH_LOOPBACK")) throw std::runtime_error("as asked");
      // Half on each host's link, so that one host is the delay away from another.
      RunHosts(fmt::format("up {}", delayMs / 2));
      isolated_ = true;
    } catch (const std::exception& failure) {
      if (delayMs != 0) throw NoHosts(failure.what());
      fmt::print(stderr, "no network namespaces here, so loopback addresses: {}\n", failure.what());
    }
  }
  Cluster(const Cluster&) = delete;
  Cluster& operator=(const Cluster&) = delete;
  ~Cluster() {
    // TOVIMAR_BENCH_LOGS names a folder for the servers' logs.
    if (const char* logs = std::getenv("TOVIMAR_BENCH_LOGS")) {
      for (auto& [host, server] : servers_) {
        std::ofstream(std::filesystem::path(logs) / (host + ".log")) << server.Errors();
      }
    }
    servers_.clear();
    if (isolated_) (void)test::RunProgram({"bash", "-c", Hosts() + " down"});
  }

  bool IsIsolated() const { return isolated_; }

  std::string Ip(std::string_view host) const {
    if (isolated_) return RunHosts(fmt::format("ip {}", host));
    static const std::map<std::string_view, std::string> kLoopback{
        {"ctl", "127.0.10.10"}, {"w1", "127.0.10.11"}, {"w2", "127.0.10.12"},
        {"w3", "127.0.10.13"},  {"c1", "127.0.10.14"}, {"c2", "127.0.10.15"}};
    return kLoopback.at(host);
  }

  std::vector<std::string> On(std::string_view host, std::vector<std::string> command) const {
    if (!isolated_) return command;
    command.insert(command.begin(), {"ip", "netns", "exec", fmt::format("tvbench{}", host)});
    return command;
  }

  /// Starts the server of that host with its data folder, and waits until it is linked.
  Process& Start(const std::string& host) {
    const bool isControl = host == "ctl";
    const std::string ip = Ip(host), control = Ip("ctl");
    const std::filesystem::path folder = data_ / host;
    std::filesystem::create_directories(folder);
    const std::string workers = fmt::format("{},{},{}", Ip("w1"), Ip("w2"), Ip("w3"));
    std::ofstream(folder / "server.xml") << fmt::format(
        R"(<RorudodIradUvudod>
  <Server listenIp="{0}" isControlServer="{1}" isWorkerServer="{2}" threadCount="{3}"
          threadMaxClientCount="{4}" maxConnectionsPerIp="0" serverIps="{5}" serverId="{6}"
          clusterSecret="the servers of this benchmark">
    <ControlServer innerIp="{7}" innerPort="9000" outerIp="{7}" outerPort="9000"/>
    <WorkerServer innerIp="{0}" innerPort="{8}" outerIp="{0}" outerPort="{8}"/>
  </Server>
  <PlayToken lumikoKey="{9}"/>
</RorudodIradUvudod>)",
        ip, isControl, !isControl, isControl ? 0 : 4, kThreadMaxClientCount, workers, host, control,
        isControl ? 9000 : 9001, (Keys() / std::string(play_token::kPublicKeyFile)).string());
    servers_.erase(host);
    Process& server =
        servers_
            .try_emplace(host, On(host, {ServerProgram(), "--verbose", "--data",
                                         (folder / "data").string(), "servermode=true",
                                         "ConfigFile=" + (folder / "server.xml").string()}))
            .first->second;
    if (!server.WaitForText(kLinked, 60s)) {
      throw std::runtime_error(fmt::format("{} did not link: {}", host, server.Errors()));
    }
    return server;
  }

  void Kill(const std::string& host) {
    servers_.at(host).Signal(SIGKILL);
    (void)servers_.at(host).Wait();
  }

  Process& Server(const std::string& host) { return servers_.at(host); }
  /// The folder of the education service's key, with which the crowds sign the players' tokens.
  std::filesystem::path Keys() const { return keys_.Path(); }

 private:
  bool isolated_ = false;
  TempFolder data_, keys_;
  /// Made before any server starts.
  bool keyMade_ = static_cast<bool>(
      play_token::Signer::OpenOrCreate(keys_.Path(), std::string(play_token::kLumiko)));
  std::map<std::string, Process> servers_;
};

/// A crowd program on a client host, driven line by line.
class Clients {
 public:
  Clients(const Cluster& cluster, std::string_view host)
      : process_(cluster.On(host, {test::Program("bench_cluster"), "crowd", cluster.Ip("ctl"),
                                   cluster.Keys().string()})) {}

  void Command(const std::string& line) { process_.Write(line + "\n"); }
  /// The answer to the last command: every player of this crowd.
  List Answer(std::chrono::seconds limit = 180s) { return Line(limit)["players"].Items(); }
  /// The whole line of the answer.
  Value Line(std::chrono::seconds limit = 180s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      const std::string output = process_.Output();
      const std::vector<std::string> lines = text::Split(output, "\n");
      if (std::ssize(lines) - 1 > answered_) {
        ++answered_;
        return json::Decode(lines[answered_ - 1]).ValueOr({});
      }
      std::this_thread::sleep_for(50ms);
    }
    throw std::runtime_error("the crowd did not answer: " + process_.Errors());
  }

 private:
  Process process_;
  std::ptrdiff_t answered_ = 0;
};

struct Phase {
  std::string name;
  int first = 0, count = 0;
};

List Both(Clients& one, Clients& two) {
  List all = one.Answer();
  for (Value& player : two.Answer()) all.push_back(std::move(player));
  return all;
}

void Figures(const std::string& row, const List& players, const Phase& phase) {
  std::map<std::string, std::set<std::string>> copies;
  std::map<std::string, int> states;
  std::vector<double> delays;
  int failed = 0;
  for (const Value& player : players) {
    const bool isOurs = player["number"].ToInteger() >= phase.first &&
                        player["number"].ToInteger() < phase.first + phase.count;
    const std::string key = player["worldKey"].TextOr();
    if (!key.empty()) {
      copies[player["worldId"].TextOr()].insert(key);
      ++states[fmt::format("{}:{}/{}", player["ip"].TextOr(), player["port"].TextOr(),
                           player["threadName"].TextOr())];
    }
    if (!isOurs) continue;
    if (const auto ms = player["ms"].ToNumber()) delays.push_back(*ms);
    if (!player["failure"].IsNil()) ++failed;
  }
  std::size_t most = 0, total = 0;
  for (const auto& [world, keys] : copies) {
    most = std::max(most, keys.size());
    total += keys.size();
  }
  int fullest = 0;
  for (const auto& [state, count] : states) fullest = std::max(fullest, count);
  std::ranges::sort(delays);
  const auto at = [&](double share) {
    return delays.empty() ? -1.0 : delays[static_cast<std::size_t>(share * (delays.size() - 1))];
  };
  const std::string name = fmt::format("{}, {}", row, phase.name);
  AtMost(name + ": copies of the most split world", static_cast<double>(most), 1, "");
  Note(name + ": copies of the 50 worlds", static_cast<double>(total), "");
  AtMost(name + ": fullest state", fullest, kThreadMaxClientCount, "players");
  Note(name + ": join p50", at(0.5), "ms");
  Note(name + ": join p99", at(0.99), "ms");
  AtMost(name + ": failed joins", failed, 0, "");
}

constexpr int kLessons = 50;

/// The figures of one run of lessons; gives its join p99.
double LessonFigures(const std::string& name, const List& players, int firstPupil) {
  std::map<std::string, std::set<std::string>> copies;
  std::map<std::string, int> failures;
  std::vector<double> delays;
  int failed = 0, pupils = 0, sawTeacher = 0;
  for (const Value& player : players) {
    if (!player["worldKey"].TextOr().empty()) {
      copies[player["worldId"].TextOr()].insert(player["worldKey"].TextOr());
    }
    if (!player["failure"].IsNil()) {
      ++failed;
      ++failures[player["failure"].TextOr()];
    }
    if (player["number"].ToInteger() < firstPupil) continue;
    ++pupils;
    if (player["sawTeacher"].IsTruthy()) ++sawTeacher;
    if (const auto ms = player["ms"].ToNumber()) delays.push_back(*ms);
  }
  std::size_t most = 0;
  for (const auto& [world, keys] : copies) most = std::max(most, keys.size());
  std::ranges::sort(delays);
  const auto at = [&](double share) {
    return delays.empty() ? -1.0 : delays[static_cast<std::size_t>(share * (delays.size() - 1))];
  };
  AtMost(name + ": failed joins of teachers and pupils", failed, 0, "");
  // Why they failed, on the side: a row has only a figure.
  for (const auto& [why, count] : failures) {
    fmt::print(stderr, "{}: {} failed: {}\n", name, count, why);
  }
  AtMost(name + ": copies of the most split lesson", static_cast<double>(most), 1, "");
  AtMost(name + ": pupils who did not see their teacher", pupils - sawTeacher, 0, "");
  Note(name + ": join p50", at(0.5), "ms");
  Note(name + ": join p99", at(0.99), "ms");
  return at(0.99);
}

/// 50 teachers open their lessons, then 1,000 pupils join them within a second, half from each
/// crowd.
List LessonRun(Clients& one, Clients& two, int first, int firstLesson) {
  one.Command(fmt::format("lessons {} {} {} {} 200 1", first, kLessons, firstLesson, kLessons));
  (void)one.Answer();
  const int pupils = first + kLessons;
  one.Command(
      fmt::format("lessons {} {} {} {} 1000 0", pupils, kPlayers / 2, firstLesson, kLessons));
  two.Command(fmt::format("lessons {} {} {} {} 1000 0", pupils + kPlayers / 2, kPlayers / 2,
                          firstLesson, kLessons));
  // Each crowd answers with all of its players so far: only this run's count.
  List all;
  const auto ours = [&](const List& players) {
    for (const Value& player : players) {
      if (player["number"].ToInteger() >= first) all.push_back(player);
    }
  };
  const List fromOne = one.Answer(), fromTwo = two.Answer();
  ours(fromOne);
  ours(fromTwo);
  return all;
}

/// Live lessons, alone and under a flood of questions for the way, at one delay: it lasts.
void Lessons(Cluster& cluster, Clients& one, Clients& two, const std::string& row, int delayMs) {
  (void)delayMs;
  // Live lessons, alone and under a flood of questions for the way (at one delay: it lasts).
  const double alone = LessonFigures(row + ", 50 of them", LessonRun(one, two, 10000, 0), 10050);
  Clients flooder(cluster, "c2");
  flooder.Command(fmt::format("flood 10000 60 {} {}", kLessons, kLessons));
  std::this_thread::sleep_for(5s);
  const double flooded = LessonFigures(row + ", 50 of them while a peer floods the way",
                                       LessonRun(one, two, 20000, kLessons), 20050);
  // No join at all under the flood is no figure to compare, and misses.
  const double ratio = flooded > 0 && alone > 0 ? flooded / alone : 1e9;
  AtMost(row + ", 50 of them: join p99 under the flood against alone", ratio, 2, "times");
  const Value flood = flooder.Line(120s)["flood"];
  Note(row + ", the flood: questions asked", flood["asked"].ToNumber().value_or(0), "");
  Note(row + ", the flood: answers", flood["answers"].ToNumber().value_or(0), "");
  Note(row + ", the flood: links", flood["links"].ToNumber().value_or(0), "");
  Note(row + ", the flood: questions a second",
       flood["asked"].ToNumber().value_or(0) / flood["seconds"].ToNumber().value_or(1), "");
}

void Run(int delayMs) {
  Cluster cluster(delayMs);
  const std::string row = cluster.IsIsolated()
                              ? fmt::format("cluster on namespace hosts, {} ms", delayMs)
                              : std::string("cluster on loopback addresses");
  if (cluster.IsIsolated()) {
    Note(row + ": measured round trip between two hosts", std::stod(RunHosts("ping c1 ctl")), "ms");
  }
  for (const std::string host : {"ctl", "w1", "w2", "w3"}) cluster.Start(host);
  Clients one(cluster, "c1"), two(cluster, "c2");

  // The burst: each crowd half of it, within the same second.
  const auto burst = [&](int first) {
    one.Command(fmt::format("join {} {} {} 1000", first, kPlayers / 2, kWorlds));
    two.Command(fmt::format("join {} {} {} 1000", first + kPlayers / 2, kPlayers / 2, kWorlds));
    return Both(one, two);
  };
  Figures(row, burst(0), {"1,000 joins in a second", 0, kPlayers});

  cluster.Kill("ctl");
  cluster.Start("ctl");
  Figures(row, burst(kPlayers), {"1,000 more at once after a restart", kPlayers, kPlayers});

  if (!cluster.IsIsolated()) return;
  // The worlds of the first worker get players on both sides of a partition, who write a block
  // each; those who have no link to the control server are then sent to the copies that it knows.
  const std::string cut = cluster.Ip("w1");
  std::set<std::string> worlds;
  one.Command("report");
  two.Command("report");
  for (const Value& player : Both(one, two)) {
    // The lessons' worlds admit their pupils only.
    if (player["number"].ToInteger() >= 10000) continue;
    if (player["ip"].TextOr() == cut) worlds.insert(player["worldId"].TextOr());
  }
  const std::string list = text::Join(std::vector<std::string>(worlds.begin(), worlds.end()), ",");
  one.Command(fmt::format("write {} {}", 3 * kPlayers, list));
  const List before = one.Answer();
  // The cut has taken effect once the worker has seen its link go: measured before it, the
  // partition would be no partition.
  constexpr std::string_view kUnlinked = "断开与控制服务器的连接";
  const auto unlinked = [&] {
    const std::string log = cluster.Server("w1").Errors();
    std::size_t count = 0;
    for (auto at = log.find(kUnlinked); at != std::string::npos; at = log.find(kUnlinked, at + 1))
      ++count;
    return count;
  };
  const std::size_t linkedBefore = unlinked();
  RunHosts("cut w1");
  for (int waited = 0; unlinked() == linkedBefore; ++waited) {
    if (waited == 100) throw std::runtime_error("the cut worker still has its link after 10 s");
    std::this_thread::sleep_for(100ms);
  }
  std::this_thread::sleep_for(2s);
  two.Command(fmt::format("write {} {}", 4 * kPlayers, list));
  const List split = two.Answer();
  std::map<std::string, std::set<std::string>> during;
  for (const List* side : {&before, &split}) {
    for (const Value& player : *side) {
      if (player["number"].ToInteger() >= 3 * kPlayers) {
        during[player["worldId"].TextOr()].insert(player["worldKey"].TextOr());
      }
    }
  }
  std::size_t splitWorlds = 0;
  for (const auto& [world, keys] : during) splitWorlds += keys.size() > 1 ? 1 : 0;
  Note(row + ", partition: worlds of the cut worker", static_cast<double>(worlds.size()), "");
  Note(row + ", partition: of them split while it lasted", static_cast<double>(splitWorlds), "");

  // Until no player of either crowd is on the cut worker: a count of those who moved would count
  // the moves of the phases before too, and end at once.
  const auto healed = std::chrono::steady_clock::now();
  RunHosts("heal w1");
  one.Command(fmt::format("moves 90 {}", cut));
  two.Command(fmt::format("moves 90 {}", cut));
  const List after = one.Answer();
  const List others = two.Answer();
  const double healMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - healed).count();

  List all = after;
  for (const Value& player : others) all.push_back(player);
  std::map<std::string, std::set<std::string>> copies;
  int stillThere = 0;
  for (const Value& player : all) {
    if (!worlds.contains(player["worldId"].TextOr()) || player["worldKey"].TextOr().empty())
      continue;
    copies[player["worldId"].TextOr()].insert(player["worldKey"].TextOr());
    if (player["ip"].TextOr() == cut) ++stillThere;
  }
  std::size_t most = 0;
  for (const auto& [world, keys] : copies) most = std::max(most, keys.size());
  // Each block written on the cut side must reach the player of its world on the other.
  std::map<std::string, std::set<std::int64_t>> received;
  for (const Value& player : others) {
    if (player["number"].ToInteger() < 4 * kPlayers) continue;
    for (const Value& block : player["blocks"].Items()) {
      received[player["worldId"].TextOr()].insert(*block.ToInteger());
    }
  }
  int missing = 0;
  for (const Value& player : after) {
    if (player["number"].ToInteger() < 3 * kPlayers) continue;
    const std::int64_t block = 1'000'000 + *player["number"].ToInteger();
    if (!received[player["worldId"].TextOr()].contains(block)) ++missing;
  }
  AtMost(row + ", partition healed: copies of the most split world", static_cast<double>(most), 1,
         "");
  AtMost(row + ", partition healed: players left on the cut copies", stillThere, 0, "");
  AtMost(row + ", partition healed: blocks missing on the other side", missing, 0, "");
  Note(row + ", partition healed: from the heal to all moved", healMs, "ms");

  // The healed cluster still holds the earlier players: a round of lessons in it must find room
  // for each lesson in one copy, as long as the cluster has room for it anywhere.
  LessonFigures(row + ", 50 lessons after the heal", LessonRun(one, two, 10000, 0), 10050);
}

/// The lessons on a cluster of their own, whose states the other players do not fill.
void RunLessons(int delayMs) {
  Cluster cluster(delayMs);
  const std::string row = cluster.IsIsolated()
                              ? fmt::format("lessons on namespace hosts, {} ms", delayMs)
                              : std::string("lessons on loopback addresses");
  for (const std::string host : {"ctl", "w1", "w2", "w3"}) cluster.Start(host);
  Clients one(cluster, "c1"), two(cluster, "c2");
  Lessons(cluster, one, two, row, delayMs);
}

int Main() {
  int status = 0;
  // TOVIMAR_BENCH_DELAYS ("0,20") runs only those.
  std::vector<int> delays{0, 20, 80};
  if (const char* only = std::getenv("TOVIMAR_BENCH_DELAYS")) {
    delays.clear();
    for (const std::string& delay : text::Split(only, ",")) delays.push_back(std::stoi(delay));
  }
  for (const int delay : delays) {
    try {
      Run(delay);
      // At one delay only: the flood lasts a minute.
      if (delay == delays.front()) RunLessons(delay);
    } catch (const NoHosts&) {
      fmt::print(stderr, "cluster at {} ms: skipped, since no network namespaces can be made\n",
                 delay);
    } catch (const std::exception& failure) {
      fmt::print(stderr, "cluster at {} ms: {}\n", delay, failure.what());
      status = 1;
    }
  }
  return status;
}

}  // namespace
}  // namespace tovimar::bench::cluster

namespace {

pid_t measuring = 0;

void PassOn(int) { kill(measuring, SIGTERM); }

}  // namespace

// The measuring runs in a child, so that the hosts are removed however it ends; a run that even
// this could not clean up after is cleaned up after by the next. One run at a time holds the hosts.
int main(int argc, char** argv) {
  if (argc >= 3 && std::string_view(argv[1]) == "crowd") {
    return tovimar::bench::cluster::RunCrowd(argv[2], argc >= 4 ? argv[3] : "");
  }
  // The hosts have fixed names, so a second run at once would remove the first one's hosts under
  // it and put its own programs on the same addresses: it waits until the first has ended.
  const char* folder = std::getenv("TMPDIR");
  const std::string lockFile =
      std::string(folder ? folder : "/tmp") + "/tovimar-bench-cluster.lock";
  const int lock = open(lockFile.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
  if (lock < 0) {
    std::perror(lockFile.c_str());
    return EXIT_FAILURE;
  }
  if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
    std::fputs("another run of the cluster benchmark holds the hosts; this one waits for it\n",
               stderr);
    while (flock(lock, LOCK_EX) != 0 && errno == EINTR) continue;
  }
  measuring = fork();
  if (measuring < 0) return EXIT_FAILURE;
  if (measuring == 0) {
    // A shell may have started this one with interrupts ignored, which the child would inherit.
    std::signal(SIGTERM, SIG_DFL);
    _exit(tovimar::bench::cluster::Main());
  }
  std::signal(SIGINT, PassOn);
  std::signal(SIGTERM, PassOn);
  int status = 0;
  while (waitpid(measuring, &status, 0) < 0 && errno == EINTR) continue;
  const std::string down = tovimar::bench::cluster::Hosts() + " down >/dev/null 2>&1";
  if (std::system(down.c_str()) != 0) std::fputs("the hosts could not be removed\n", stderr);
  return WIFEXITED(status) ? WEXITSTATUS(status) : EXIT_FAILURE;
}
