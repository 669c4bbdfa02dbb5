#pragma once

#include <string>
#include <string_view>

#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"

// The words of the file synchronisation. See docs/multiplayer.md.
namespace tovimar::ruz::filesync {

/// The runtime state that does the work, on either side.
inline constexpr std::string_view kState = "FileSync";
inline constexpr std::string_view kClientFile =
    "Mod/DivivurOravEroruvAra/FileSync/NetClientHandler";
inline constexpr std::string_view kServerFile =
    "Mod/DivivurOravEroruvAra/FileSync/NetServerHandler";
inline constexpr int kPublicId = 1000;

// Obeyed only from within the process.
inline constexpr std::string_view kStaticInit = "StaticInit";
inline constexpr std::string_view kSetIpPort = "SetIpPort";
inline constexpr std::string_view kRefresh = "Refresh";
// A client's requests, and the server's answers.
inline constexpr std::string_view kGetSyncFileList = "GetSyncFileList";
inline constexpr std::string_view kGetSyncFile = "GetSyncFile";
inline constexpr std::string_view kSetSyncFileList = "SetSyncFileList";
inline constexpr std::string_view kSetSyncFile = "SetSyncFile";

/// A message that is its action alone.
inline Record ActionMessage(std::string_view action) { return {{"action", action}}; }
inline Record SetIpPortMessage(const std::string& ip, const std::string& port) {
  return {{"action", kSetIpPort}, {"ip", ip}, {"port", port}};
}
inline Record GetSyncFileMessage(const std::string& filepath) {
  return {{"action", kGetSyncFile}, {"filepath", filepath}};
}

inline DebugChannel& FileSyncDebug() { return GetModuleDebug("FileSyncDebug"); }

/// Notes that the current state has got the message, and gives its action.
inline std::string TakeAction(const Value& msg) {
  std::string action = msg["action"].TextOr();
  FileSyncDebug()({action, State::Current().Name()});
  return action;
}

}  // namespace tovimar::ruz::filesync
