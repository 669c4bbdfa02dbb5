#pragma once

#include <string_view>

/// The files that messages of the multiplayer system are addressed to, and their public ids.
namespace tovimar::ruz::files {

inline constexpr std::string_view kConnectionBase =
    "Mod/DivivurOravEroruvAra/Core/Common/ConnectionBase";
inline constexpr std::string_view kConnection = "Mod/DivivurOravEroruvAra/Core/Common/Connection";
inline constexpr std::string_view kNetServerHandler =
    "Mod/DivivurOravEroruvAra/Core/Server/NetServerHandler";
inline constexpr std::string_view kControlServer =
    "Mod/DivivurOravEroruvAra/Core/Server/ControlServer";
inline constexpr std::string_view kWorkerServer =
    "Mod/DivivurOravEroruvAra/Core/Server/WorkerServer";
inline constexpr std::string_view kOtherClientHandler =
    "Mod/DivivurOravEroruvAra/Brindlemoor/Server/OtherClientHandler";
inline constexpr std::string_view kWebAdminHandler =
    "Mod/DivivurOravEroruvAra/Brindlemoor/Server/WebAdminHandler";

inline constexpr int kConnectionId = 401;
inline constexpr int kNetServerHandlerId = 402;
inline constexpr int kControlServerId = 403;
/// The configured public files count on from here.
inline constexpr int kFirstConfiguredId = 501;

}  // namespace tovimar::ruz::files
