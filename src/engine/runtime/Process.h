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

}  // namespace tovimar
