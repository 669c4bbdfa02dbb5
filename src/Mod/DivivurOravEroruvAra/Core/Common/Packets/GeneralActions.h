#pragma once

#include <string_view>

// The words of the general packets between players and their world server. See docs/protocol.md.

namespace tovimar::ruz {

namespace actions {
inline constexpr std::string_view kData = "DATA";
inline constexpr std::string_view kRelogin = "RELOGIN";
inline constexpr std::string_view kPlayerOptions = "PlayerOptions";
inline constexpr std::string_view kSyncCmd = "SyncCmd";
/// Also the action of a PacketMultiple with a player's block changes.
inline constexpr std::string_view kSyncBlock = "SyncBlock";
inline constexpr std::string_view kDebug = "Debug";
inline constexpr std::string_view kBrindleMoor = "BrindleMoor";
}  // namespace actions

/// The `state` of a "SyncBlock" packet, in the order of the exchange.
namespace sync_block {
inline constexpr std::string_view kBegin = "SyncBlock_Begin";
inline constexpr std::string_view kRequestBlockIndexList = "SyncBlock_RequestBlockIndexList";
inline constexpr std::string_view kResponseBlockIndexList = "SyncBlock_ResponseBlockIndexList";
inline constexpr std::string_view kRequestSyncBlock = "SyncBlock_RequestSyncBlock";
inline constexpr std::string_view kResponseSyncBlock = "SyncBlock_ResponseSyncBlock";
inline constexpr std::string_view kFinish = "SyncBlock_Finish";
}  // namespace sync_block

}  // namespace tovimar::ruz
