#include "Mod/LogitowMonitor/BlockMaterialCfg.h"

#include <array>

#include "engine/core/Log.h"

namespace tovimar::logitow {
namespace {

constexpr int kWhite = 0xFFF;

/// White, black (not 0, which would be no colour), red, orange, yellow, green, cyan, blue,
/// purple, pink and grey.
constexpr std::array kColours{0xFFF, 0x010, 0xC10, 0xFA0, 0xFF0, 0x0F0,
                              0xBC2, 0x00F, 0x449, 0xC79, 0x888};

}  // namespace

std::optional<int> getModelColor(std::optional<int> boxid) {
  if (!boxid) {
    log::Info("BlockMaterialCfg", "boxid is nil!");
    return std::nullopt;
  }
  const int id = *boxid;
  // The first family goes by the top byte 0x01 to 0x0A, the second by the top hex digit 1 to 0xB.
  if (id >= 0x010000 && id <= 0x0AFFFF) return kColours[static_cast<std::size_t>((id >> 16) - 1)];
  if (id >= 0x100000 && id <= 0xBFFFFF) return kColours[static_cast<std::size_t>((id >> 20) - 1)];
  return kWhite;
}

}  // namespace tovimar::logitow
