/*
 * Unloads cached models and textures by file extension after a world has loaded, then lowers the
 * graphics settings and saves them. StaticInit ties Clear to the world-loaded event. Clear does
 * the unloading and ends in ResetConfig, which can also be called by itself. AssetExtension
 * decides for both asset kinds whether an entry is on its list.
 */
#include "Mod/Lumiko/cellar/GUI/MemoryOpt/MemoryOpt.h"

#include <array>

#include "Mod/Lumiko/cellar/AssetManage/LumikoAssetPreloader.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/core/Log.h"
#include "engine/runtime/State.h"
#include "engine/script/Interpreter.h"
#include "host/core/Events.h"
#include "host/view/Assets.h"
#include "host/view/GraphicsSettings.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "MemoryOpt";
constexpr std::array<std::string_view, 3> kModelKinds = {"bmax", "x", "fbx"};
constexpr std::array<std::string_view, 3> kTextureKinds = {"jpg", "png", "dds"};
constexpr std::string_view kWebCache = "temp/webcache/";

// The fog follows a far plane of 120, placed within 100 to 420, over the fog's own ranges.
constexpr double kFarPlane = 120;
// 20 / 320 = 0.0625, which puts the fog's end at 70 + 3.75 = 73.75 and its start at 50 + 1.875 =
// 51.875.
constexpr double kFarFraction = (kFarPlane - 100) / (420 - 100);
constexpr double kFogEnd = 70 + kFarFraction * (130 - 70);
constexpr double kFogStart = 50 + kFarFraction * (80 - 50);

struct Setting {
  std::string_view object;
  std::string_view field;
  Value value;
};

template <std::size_t N>
bool Lists(const std::array<std::string_view, N>& kinds, const std::optional<std::string>& ext) {
  // A name without a usable extension matches no list, so that asset is not unloaded by name.
  return ext && std::ranges::find(kinds, *ext) != kinds.end();
}

bool IsAddress(std::string_view name) {
  return name.starts_with("http://") || name.starts_with("https://");
}

}  // namespace

std::optional<std::string> AssetExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot + 1 == name.size()) return std::nullopt;
  const std::string_view tail = name.substr(dot + 1);
  // "a.PNG" gives "png", while "a.png?x=1" gives nothing because of the "?" and "=". The parameter
  // is an unsigned char because std::isalnum is undefined for negative values.
  if (!std::ranges::all_of(tail, [](unsigned char c) { return std::isalnum(c) != 0; })) {
    return std::nullopt;
  }
  return text::ToLower(tail);
}

void MemoryOpt::StaticInit() {
  log::Info(kTag, "MemoryOpt.StaticInit");
  connection_.Reset();
  connection_.Keep(
      Use<host::Events>().AddEventListener(host::kWorldLoaded, [this](const Value&) { Clear(); }));
}

void MemoryOpt::Clear() {
  log::Info(kTag, "MemoryOpt.Clear");
  if (!std::exchange(firstLoad_, true)) return;
  const SystemLumiko& lumiko = Use<SystemLumiko>();
  const bool myHome = lumiko.IsMyHome();
  const bool userHome = lumiko.IsUserHome();
  log::Info(kTag, "my home: {}, another's home: {}", myHome, userHome);
  // In a home both the unloading and the lowering of the settings are skipped.
  if (myHome || userHome) return;

  auto& assets = Use<host::Assets>();
  for (const host::AssetEntry& model : assets.Entries(host::AssetKind::Model)) {
    if (Lists(kModelKinds, AssetExtension(model.name))) {
      assets.Unload(host::AssetKind::Model, model.name);
    }
  }
  const auto& preloader = Use<LumikoAssetPreloader>();
  for (const host::AssetEntry& texture : assets.Entries(host::AssetKind::Texture)) {
    if (texture.name.empty() || preloader.IsInWhiteList(texture.name)) continue;
    auto extension = AssetExtension(texture.name);
    // A web texture is often named by an address without a file extension. One that ends in
    // "pic?id=7" is then judged by its cached copy: "temp/webcache/ab.png" makes it a "png". A dot
    // in the host name does no harm, since the slash after it rules that tail out.
    if (!extension && IsAddress(texture.name) && texture.localFileName.starts_with(kWebCache)) {
      extension = AssetExtension(texture.localFileName);
    }
    if (Lists(kTextureKinds, extension)) assets.Unload(host::AssetKind::Texture, texture.name);
  }
  assets.UnloadAllUnusedAssets();
  Use<script::Interpreter>().Collect();
  ResetConfig();
}

void MemoryOpt::ResetConfig() {
  auto& settings = Use<host::GraphicsSettings>();
  const Setting before[] = {
      {"engine", "Is32bitsTextureEnabled", false},
      {"ocean", "IsAnimateFFT", false},
      {"ocean", "EnableMeshReflection", false},
      {"terrain", "UseNormals", false},
      {"engine", "Effect Level", 0},
      {"engine", "TextureLOD", 1},
      {"engine", "SetShadow", false},
      {"ocean", "EnableTerrainReflection", false},
      {"ocean", "EnableMeshReflection", false},
      {"ocean", "EnablePlayerReflection", false},
      {"ocean", "EnableCharacterReflection", false},
  };
  for (const Setting& setting : before) settings.Set(setting.object, setting.field, setting.value);
  // Drop shadows stand in for the real ones once those are off.
  settings.Set("engine", "UseDropShadow", !settings.Get("engine", "SetShadow").IsTruthy());
  settings.Set("engine", "FogEnd", kFogEnd);
  settings.Set("engine", "FogStart", kFogStart);
  settings.Set("camera", "FarPlane", kFarPlane);
  // A failed save is only logged; the values set above are not rolled back.
  if (auto saved = settings.Save(); !saved) {
    log::Error(kTag, "the graphics settings could not be written: {}", saved.Message());
  }
}

}  // namespace tovimar::lumiko
