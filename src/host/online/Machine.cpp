#include "host/online/Machine.h"

#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include "engine/data/Digest.h"

namespace tovimar::host::Machine {
namespace {

/// The lowest one, preferring real devices to those that come and go.
std::string HardwareAddress() {
  std::set<std::pair<bool, std::string>> addresses;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net", error)) {
    std::string address;
    std::ifstream(entry.path() / "address") >> address;
    if (address.find_first_not_of("0:") == std::string::npos) continue;
    addresses.emplace(!std::filesystem::exists(entry.path() / "device", error), address);
  }
  return addresses.empty() ? "" : addresses.begin()->second;
}

}  // namespace

std::string Id() {
  static const std::string kAddress = HardwareAddress();
  return kAddress.empty() ? "" : digest::Md5("tov" + kAddress);
}

std::int64_t TotalMemoryMegabytes() {
  const std::int64_t pages = sysconf(_SC_PHYS_PAGES);
  return pages < 0 ? 0 : pages * sysconf(_SC_PAGESIZE) >> 20;
}

std::string VideoCard() {
  std::error_code error;
  const auto driver = std::filesystem::read_symlink("/sys/class/drm/card0/device/driver", error);
  return error ? "none" : driver.filename().string();
}

}  // namespace tovimar::host::Machine
