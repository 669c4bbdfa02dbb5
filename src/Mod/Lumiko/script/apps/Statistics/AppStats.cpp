/*
 * Sends launch counts to the education service and manages the device id that the first of them
 * carries. Whether a launch is the first depends only on whether an id is saved in the local data,
 * and building the activation report is what creates that id.
 */
#include "Mod/Lumiko/script/apps/Statistics/AppStats.h"

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/config/Config.h"
#include "engine/core/Log.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "host/core/LocalData.h"

namespace tovimar::lumiko::AppStats {
namespace {

// FirstLaunch and GetDeviceUUID must read the same entry, or the first launch could not be told
// from later ones.
constexpr char kDeviceData[] = "DeviceData";

void Post(std::string path, Record body) {
  // A count that does not reach the service is no failure of anything the user does.
  api::Send({.method = "POST", .url = path, .data = std::move(body), .quiet = true},
            [path](const api::Response& response) {
              if (response.Succeeded()) return;
              log::Error("AppStats", "{} failed: {}", path, response.status);
            });
}

}  // namespace

void Init() {
  FirstLaunch();
  LaunchCount();
}

std::string AppMarket() {
  const std::string market = config::AppMarket();
  return market.empty() ? "default" : market;
}

// The id is a random UUID with the Unix time appended. It is saved together with the data folder
// it was made for, so later calls from the same folder return the same id.
std::string GetDeviceUUID() {
  auto& localData = Use<host::LocalData>();
  Value device = localData.LoadLocalData(kDeviceData, Record{});
  const std::string folder = GetEnvironment().dataFolder.string();
  if (device["softwareUUID"].IsNil() || device["tovimarDir"].TextOr() != folder) {
    device.Set("tovimarDir", folder);
    device.Set("softwareUUID", fmt::format("{}-{}", Use<Random>().Uuid(), UnixTime()));
    localData.SaveLocalData(kDeviceData, device);
  }
  return device["softwareUUID"].TextOr();
}

void FirstLaunch() {
  // Reads the saved entry directly, because GetDeviceUUID would create the id and so hide that
  // this is the first launch.
  if (!Use<host::LocalData>().LoadLocalData(kDeviceData)["softwareUUID"].IsNil()) return;
  Post("/statistics/activation", {{"app_market", AppMarket()}, {"device_id", GetDeviceUUID()}});
}

void LaunchCount() { Post("/statistics/start-up", {{"app_market", AppMarket()}}); }

}  // namespace tovimar::lumiko::AppStats
