/*
 * Checks web addresses and folders, then hands them to the listeners of openRequested. Both public
 * operations end in Open, and a listener answers it through failure_, which has to be filled while
 * the signal is being emitted.
 */
#include "host/core/Shell.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/fs/Files.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/State.h"
#include "host/core/CommandManager.h"
#include "host/core/GameLogic.h"

namespace tovimar::host {
namespace {

/// Addresses can carry tokens, so the log gets only the reason.
bool Refuse(std::string_view reason) {
  log::Warn("Shell", "nothing is opened: {}", reason);
  return false;
}

}  // namespace

bool Shell::OpenUrl(std::string_view address, bool quiet) {
  if (!address.starts_with("http://") && !address.starts_with("https://")) {
    return Refuse("not a web address");
  }
  return Open(std::string(address), quiet);
}

bool Shell::OpenFolder(const fs::Path& folder) {
  if (!fs::IsFolder(folder) || !fs::IsInside(GetEnvironment().dataFolder, folder)) {
    return Refuse("not a folder in the data folder");
  }
  return Open(fs::Resolve(folder));
}

bool Shell::Open(const std::string& target, bool quiet) {
  if (Use<CommandManager>().IsRunningUnasked()) return Refuse("a script or a peer asked for it");
  // A reason left over from outside an Emit must not be blamed on this target.
  failure_.reset();
  openRequested.Emit(target);
  // Read as soon as Emit returns, so a reason reported later has no effect on this result.
  const std::optional<std::string> failure = std::exchange(failure_, std::nullopt);
  if (!failure) return true;
  if (!quiet) GameLogic::AddBBS(*failure, 5s, kNoticeRed);
  return false;
}

}  // namespace tovimar::host
