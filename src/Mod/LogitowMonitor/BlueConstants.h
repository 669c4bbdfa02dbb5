#pragma once

#include <string_view>

/// What the toy fixes: its advertised name, its service and characteristic UUIDs, and requests.
namespace tovimar::logitow::BlueConstants {

inline constexpr std::string_view LOGITOW_DEVICE = "LOGITOW";
inline constexpr std::string_view READ_BLOCK_SERVER = "69400001-b5a3-f393-e0a9-e50e24dcca99";
inline constexpr std::string_view READ_BLOCK_CHARACTERISTIC =
    "69400003-b5a3-f393-e0a9-e50e24dcca99";
inline constexpr std::string_view WRITE_BLOCK_CONFIG = "7f510004-b5a3-f393-e0a9-e50e24dcca9e";
inline constexpr std::string_view WRITE_CHARACTERISTIC_CONFIG =
    "7f510005-b5a3-f393-e0a9-e50e24dcca9e";
/// The standard Client Characteristic Configuration descriptor.
inline constexpr std::string_view BATTERY_DESC = "00002902-0000-1000-8000-00805f9b34fb";
inline constexpr std::string_view WRITE_GET_BATTERY_HEX = "AD02";

}  // namespace tovimar::logitow::BlueConstants
