/*
 * Sets up the object that the parts of the mod share, and adds helpers for log channels, public
 * files and paths. GetModuleDebug goes through Use<RUZ>(), so its answer depends on the calling
 * state. AddPublicFile counts its ids in the Runtime instead, across states.
 */
#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"

#include <atomic>

#include <fmt/format.h>

#include "engine/net/Transport.h"
#include "engine/runtime/Environment.h"

namespace tovimar::ruz {
namespace {

struct PublicFileIds {
  explicit PublicFileIds(Runtime&) {}
  std::atomic<int> next = 1001;
};

}  // namespace

RUZ::RUZ()
    : globals_(Globals::Read(GetEnvironment())),
      debug_(globals_),
      IsDevEnv(GetEnvironment().Setting("IsDevEnv") == "true") {
  if (!IsDevEnv) DEBUG.Disable();
}

std::string RUZ::GetWorkerThreadName(std::int64_t no) {
  return fmt::format("{}{}", WorkerThreadName, no);
}

void RUZ::RegisterClientClass(std::string_view appName, std::shared_ptr<Object> clientClass) {
  clientClasses_[std::string(appName)] = std::move(clientClass);
}

DebugChannel& GetModuleDebug(std::string_view name) {
  return Use<RUZ>().GetDebug().GetModuleDebug(name);
}

void AddPublicFile(std::string_view filepath, std::optional<int> id) {
  // The counter gives 1001, then 1002; an id that the caller gives leaves it where it was.
  if (!id) id = Runtime::Current().Shared<PublicFileIds>().next++;
  net::Transport::Current().AddPublicFile(filepath, *id);
}

// Looks at the end of what is already written to shorten a run: "a//b\c" becomes "a/b/c", or
// "a\b\c" on win32.
std::string ToCanonicalFilePath(std::string_view filename) {
  const char separator = GetEnvironment().platform == "win32" ? '\\' : '/';
  std::string path;
  for (const char c : filename) {
    if (c != '/' && c != '\\') {
      path.push_back(c);
    } else if (!path.ends_with(separator)) {
      path.push_back(separator);
    }
  }
  return path;
}

}  // namespace tovimar::ruz
