#include "engine/runtime/Process.h"

#include <cstdint>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tovimar {

Result<> StartProgram(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments) {
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // A program in the background keeps out of the caller's terminal, errors excepted.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // Nothing else of the caller's: a descriptor that the program held open, such as the write end
  // of a pipe that the caller's caller reads to its end, would outlive the caller.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t child = 0;
  const int status =
      posix_spawn(&child, words.front().c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (status != 0) return Fail("cannot start {}: {}", program.string(), std::strerror(status));
  std::thread([child] {
    int ended = 0;
    while (waitpid(child, &ended, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return {};
}

void GiveBackFreeMemory() { ::malloc_trim(0); }

namespace {

/// The kernel's record for sched_setattr, which the C library does not wrap.
struct SchedulingAttributes {
  std::uint32_t size = sizeof(SchedulingAttributes);
  std::uint32_t policy = SCHED_OTHER;
  std::uint64_t flags = 0;
  std::int32_t nice = 0;
  std::uint32_t priority = 0;
  /// For the ordinary policies, the length of a turn in nanoseconds; 0 keeps the system's.
  std::uint64_t runtime = 0;
  std::uint64_t deadline = 0;
  std::uint64_t period = 0;
};

/// Shorter than a frame by far, so a woken loop waits at most about this long for long work of
/// any program to give way; the kernel's own is about 3 ms.
constexpr std::uint64_t kInteractiveTurn = 500'000;

}  // namespace

void SetThreadPriority(ThreadPriority priority) {
  SchedulingAttributes attributes;
  if (::syscall(SYS_sched_getattr, 0, &attributes, sizeof attributes, 0) != 0) return;
  // What the program was started with is kept: a niced program stays as nice as it was.
  if (attributes.policy != SCHED_OTHER && attributes.policy != SCHED_BATCH) return;
  attributes.size = sizeof attributes;
  attributes.flags = 0;
  if (priority == ThreadPriority::Interactive) {
    attributes.policy = SCHED_OTHER;
    attributes.runtime = kInteractiveTurn;
  } else {
    // The same share, but no turn taken from others when it wakes. A lower share would hold the
    // loop up longer whenever it waits for a lock that such a thread holds.
    attributes.policy = SCHED_BATCH;
    attributes.runtime = 0;
  }
  // A kernel without turns of a chosen length may refuse the field; the rest still holds then.
  if (::syscall(SYS_sched_setattr, 0, &attributes, 0) != 0 && attributes.runtime != 0) {
    attributes.runtime = 0;
    (void)::syscall(SYS_sched_setattr, 0, &attributes, 0);
  }
}

}  // namespace tovimar
