/*
 * Splits a load among forked processes and joins their results. Each child runs Drive with a Crowd
 * of its own and is tied to the parent by two pipes, one each way. Both sides must write and read
 * the same values in the same order, as nothing on the pipes is labelled beyond the one-byte
 * words. Join must come once, before MoveSteadily, because a child takes its first order as the
 * one to connect or log in.
 */
#include "bench/server/Crowds.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include <fmt/core.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tovimar::bench {
namespace {

constexpr char kPrepared = 'p', kConnect = 'c', kLogIn = 'l', kReady = 'r', kFailed = 'f',
               kMove = 'm';

// A pipe may take fewer bytes than offered, hence the loop.
void Write(int descriptor, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = write(descriptor, bytes, size);
    if (written <= 0) throw std::runtime_error("a crowd has gone");
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
}

void Read(int descriptor, void* data, std::size_t size) {
  auto* bytes = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t got = read(descriptor, bytes, size);
    // Zero means that the other end is closed, which is how a waiting child learns that the parent
    // has let go.
    if (got <= 0) throw std::runtime_error("a crowd has gone");
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
}

template <typename T>
void WriteValue(int descriptor, const T& value) {
  // Raw bytes will do, since both ends are the same program; the types on both sides must have the
  // same size.
  Write(descriptor, &value, sizeof value);
}

template <typename T>
T ReadValue(int descriptor) {
  T value{};
  Read(descriptor, &value, sizeof value);
  return value;
}

}  // namespace

Crowds::Crowds(const Crowd::Shape& shape, int processes) : shape_(shape), processes_(processes) {
  const int worlds = shape.players / shape.perWorld;
  for (int i = 0; i < processes; ++i) {
    // Rounding down at both ends leaves no gap or overlap: 10 worlds over 4 processes split at 0,
    // 2, 5, 7 and 10.
    const int first = worlds * i / processes, last = worlds * (i + 1) / processes;
    Crowd::Shape part = shape;
    part.firstPlayer = first * shape.perWorld;
    part.players = (last - first) * shape.perWorld;
    part.allPlayers = shape.players;

    int down[2], up[2];
    if (pipe(down) != 0 || pipe(up) != 0) throw std::runtime_error("cannot make a pipe");
    const pid_t id = fork();
    if (id < 0) throw std::runtime_error("cannot start a crowd");
    if (id == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      close(down[1]);
      close(up[0]);
      // The fork also copied the parent's ends of the earlier children's pipes. If they stayed
      // open here, those children would not see their pipe close.
      for (const Child& other : children_) {
        close(other.fromChild);
        close(other.toChild);
      }
      try {
        Drive(part, down[0], up[1]);
      } catch (const std::exception& error) {
        fmt::print(stderr, "crowd: {}\n", error.what());
      }
      // Leaves without flushing output buffers copied from the parent, which could print their
      // text twice, and keeps the child from going on with the parent's loop.
      _exit(EXIT_SUCCESS);
    }
    close(down[0]);
    close(up[1]);
    children_.push_back({id, up[0], down[1]});
  }
  // Waits only after all have been forked, so that they sign their tokens side by side.
  for (const Child& child : children_) {
    if (ReadValue<char>(child.fromChild) != kPrepared) {
      throw std::runtime_error("a crowd could not prepare");
    }
  }
}

Crowds::~Crowds() {
  for (const Child& child : children_) {
    close(child.toChild);
    close(child.fromChild);
    kill(child.id, SIGKILL);
    // Collects the ended process, which would otherwise remain as a zombie.
    waitpid(child.id, nullptr, 0);
  }
}

void Crowds::Drive(const Crowd::Shape& shape, int fromParent, int toParent) {
  Crowd crowd(shape);
  crowd.SignTokens();
  // Sent after the signing, which therefore falls outside the time that Join measures.
  WriteValue(toParent, kPrepared);
  const char order = ReadValue<char>(fromParent);
  const auto port = ReadValue<std::uint16_t>(fromParent);
  Crowd::Clock::time_point allIn;
  try {
    if (order == kConnect) {
      crowd.Connect(port);
      allIn = Crowd::Clock::now();
    } else {
      allIn = crowd.LogIn(port);
    }
  } catch (const std::exception& error) {
    fmt::print(stderr, "crowd: {}\n", error.what());
    WriteValue(toParent, kFailed);
    // Keeps the process and its connections until the destructor kills it.
    pause();
  }
  WriteValue(toParent, kReady);
  WriteValue(toParent, allIn.time_since_epoch().count());
  while (true) {
    if (ReadValue<char>(fromParent) != kMove) continue;
    const auto seconds = ReadValue<std::int64_t>(fromParent);
    const Crowd::Outcome outcome = crowd.MoveSteadily(std::chrono::seconds(seconds));
    WriteValue(toParent, static_cast<std::uint64_t>(outcome.expected));
    // The count goes ahead of the delays so that the parent can make room for them.
    WriteValue(toParent, static_cast<std::uint64_t>(outcome.delays.size()));
    Write(toParent, outcome.delays.data(), outcome.delays.size() * sizeof(float));
  }
}

Crowd::Clock::duration Crowds::Join(std::uint16_t port, bool isRelay) {
  const auto start = Crowd::Clock::now();
  // All get their orders before any answer is read; otherwise the crowds would join one after
  // another.
  for (const Child& child : children_) {
    WriteValue(child.toChild, isRelay ? kConnect : kLogIn);
    WriteValue(child.toChild, port);
  }
  Crowd::Clock::time_point last = start;
  for (const Child& child : children_) {
    if (ReadValue<char>(child.fromChild) != kReady) {
      throw std::runtime_error("not all players got in");
    }
    // The processes share the machine's steady clock.
    const Crowd::Clock::time_point allIn(
        Crowd::Clock::duration(ReadValue<Crowd::Clock::rep>(child.fromChild)));
    last = std::max(last, allIn);
  }
  return last - start;
}

Crowd::Outcome Crowds::MoveSteadily(std::chrono::seconds duration) {
  for (const Child& child : children_) {
    WriteValue(child.toChild, kMove);
    WriteValue(child.toChild, static_cast<std::int64_t>(duration.count()));
  }
  Crowd::Outcome joint;
  // Reads the children in turn; one with more delays than its pipe holds waits in Write until the
  // parent reaches it.
  for (const Child& child : children_) {
    joint.expected += ReadValue<std::uint64_t>(child.fromChild);
    const auto count = ReadValue<std::uint64_t>(child.fromChild);
    const std::size_t start = joint.delays.size();
    joint.delays.resize(start + count);
    // Appended unsorted, as Percentile finds its rank without sorted delays.
    Read(child.fromChild, joint.delays.data() + start, count * sizeof(float));
  }
  return joint;
}

}  // namespace tovimar::bench
