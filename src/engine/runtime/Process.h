#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace tovimar {

/// Starts a program with arguments, without a shell and without waiting for it; it is reaped when
/// it ends. Its standard input and output are empty; its errors go where this program's go.
Result<> StartProgram(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments);

/// Hands the heap's free pages back to the system, after much has been freed at once.
void GiveBackFreeMemory();

/// How the system shares the processors between the calling thread and the others, of this
/// program and of the rest.
enum class ThreadPriority {
  /// A loop that a person watches: when it wakes it takes a processor from long work at once, in
  /// short turns, without a larger share.
  Interactive,
  /// Long work that a person waits for as a whole: it takes no processor from the rest when it
  /// wakes, and the scheduler treats it as the long work it is.
  Background,
};

/// For the calling thread only. Where the system has no such setting nothing changes.
void SetThreadPriority(ThreadPriority priority);

}  // namespace tovimar
