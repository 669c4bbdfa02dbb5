#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/core/Text.h"
#include "engine/runtime/Timer.h"

namespace tovimar::host {

enum class AssetKind { Model, Texture };

struct AssetEntry {
  /// As the engine names the asset: a resource path or an address.
  std::string name;
  /// Where its bytes lie on this machine; empty when it is known by its name alone.
  std::string localFileName;
};

/// A model that the engine reads in the background (Assets::LoadModel). Whoever holds it sees it
/// change from loading to loaded.
struct ModelAsset {
  std::string file;
  /// Whether the file names a model that the host can build; one that is not never loads.
  bool valid = false;
  bool loaded = false;
  /// The triangles of the loaded model; 0 before.
  std::size_t polyCount = 0;
};

/// The engine's loaded models and textures, by name: `Use<Assets>()`. Textures are the pictures
/// that pages and scenes draw (gui::Textures); unloading one makes its next use read it anew.
class Assets {
 public:
  /// Loads the texture into memory and lists it. False when there is no such picture.
  bool LoadTexture(const std::string& name, std::string localFileName = {});
  /// Lists a model that has been read.
  void AddModel(std::string name, std::string localFileName = {});
  /// Starts reading a character model by its file, or gives the one read or being read. It is
  /// loaded `modelLoadTime` later in a turn of its own, never within this call, and then listed.
  std::shared_ptr<const ModelAsset> LoadModel(const std::string& file);
  /// How long reading a model takes on this machine.
  Duration modelLoadTime{};

  /// Every texture in memory, and every listed model.
  std::vector<AssetEntry> Entries(AssetKind kind) const;
  void Unload(AssetKind kind, std::string_view name);

  /// Kept through UnloadAllUnusedAssets, and loaded again if it was unloaded otherwise.
  void AddAlwaysInMemoryFile(std::string name);
  bool IsAlwaysInMemory(std::string_view name) const;
  /// Drops the pictures that were read only to be drawn once and that nothing holds now; what was
  /// loaded stays until it is unloaded, and so does what is always in memory.
  void UnloadAllUnusedAssets();

  /// Whether a preloader may load in steps between frames rather than all at once.
  void EnableAsyncAssetLoader(bool enabled) { async_ = enabled; }
  bool IsAsyncAssetLoaderEnabled() const { return async_; }

 private:
  StringMap<std::string> textureFiles_;
  StringMap<std::string> models_;
  std::map<std::string, std::shared_ptr<ModelAsset>, std::less<>> modelAssets_;
  std::map<std::string, Timer, std::less<>> modelLoads_;
  std::set<std::string, std::less<>> alwaysInMemory_;
  bool async_ = false;
};

/// Loads a queue of textures one at a time, between frames while the asynchronous loader is on,
/// and tells its handler after each how many are left.
class AssetLoader {
 public:
  using Progress = std::function<void(std::size_t left)>;

  explicit AssetLoader(Progress progress) : progress_(std::move(progress)) {}

  void AddTexture(std::string name) { queue_.push_back(std::move(name)); }
  /// Empties the queue; a load under way stops after the texture that it is at.
  void Clear();
  void Start();
  std::size_t Left() const { return queue_.size(); }

 private:
  void Step();

  Progress progress_;
  std::deque<std::string> queue_;
  Lifetime running_;
};

}  // namespace tovimar::host
