/*
 * Keeps lists of textures and models over the engine's texture store and loads both. Textures are
 * read within the call, while a model's triangles are counted later by a timer that then lists it.
 * AssetLoader feeds LoadTexture from a queue, either all at once or one posted step at a time. A
 * texture read from a local copy lies in the store under the copy's name, so the methods here
 * translate between the two names.
 */
#include "host/view/Assets.h"

#include "engine/core/Log.h"
#include "engine/gui/Textures.h"
#include "engine/runtime/State.h"
#include "host/entities/PlayerAssetFile.h"

namespace tovimar::host {

bool Assets::LoadTexture(const std::string& name, std::string localFileName) {
  // Checked before the entry is made, so a missing picture leaves the list as it was.
  if (!Use<gui::Textures>().Find(localFileName.empty() ? name : localFileName)) return false;
  textureFiles_[name] = std::move(localFileName);
  return true;
}

void Assets::AddModel(std::string name, std::string localFileName) {
  models_[std::move(name)] = std::move(localFileName);
}

std::shared_ptr<const ModelAsset> Assets::LoadModel(const std::string& file) {
  if (const auto found = modelAssets_.find(file); found != modelAssets_.end()) return found->second;
  // A file is valid when the lookup gives back the very same string. An invalid one is cached too,
  // but gets no timer.
  auto asset = std::make_shared<ModelAsset>(
      ModelAsset{.file = file, .valid = PlayerAssetFile::GetValidAssetByString(file) == file});
  modelAssets_[file] = asset;
  if (!asset->valid) return asset;
  // The task holds the asset weakly, and Unload erases the timer with the asset, so an unloaded
  // model is not listed afterwards.
  modelLoads_[file] = Timer::After(modelLoadTime, [this, file, weak = std::weak_ptr(asset)] {
    if (const auto loading = weak.lock()) {
      loading->polyCount = PlayerAssetFile::BuildAvatar(file).triangles.size();
      loading->loaded = true;
      AddModel(file);
    }
    // Erasing drops this task, and the file that it holds with it.
    const std::string key = file;
    modelLoads_.erase(key);
  });
  return asset;
}

std::vector<AssetEntry> Assets::Entries(AssetKind kind) const {
  std::vector<AssetEntry> entries;
  if (kind == AssetKind::Model) {
    for (const auto& [name, file] : models_) entries.push_back({name, file});
    return entries;
  }
  // A texture loaded from a local copy is in memory under the copy's name, and listed by its own.
  std::set<std::string, std::less<>> copies;
  const auto& textures = Use<gui::Textures>();
  for (const auto& [name, file] : textureFiles_) {
    if (file.empty() || !textures.IsLoaded(file)) continue;
    copies.insert(file);
    entries.push_back({name, file});
  }
  for (const std::string& name : textures.Names()) {
    if (!copies.contains(name)) entries.push_back({name, {}});
  }
  return entries;
}

void Assets::Unload(AssetKind kind, std::string_view name) {
  if (kind == AssetKind::Model) {
    if (const auto found = models_.find(name); found != models_.end()) models_.erase(found);
    if (const auto found = modelAssets_.find(name); found != modelAssets_.end()) {
      modelAssets_.erase(found);
    }
    if (const auto found = modelLoads_.find(name); found != modelLoads_.end()) {
      modelLoads_.erase(found);
    }
    return;
  }
  auto& textures = Use<gui::Textures>();
  if (const auto found = textureFiles_.find(name); found != textureFiles_.end()) {
    // The store knows a local copy by its file name, so that one is forgotten as well as the
    // listed name below.
    if (!found->second.empty()) textures.Forget(found->second);
    textureFiles_.erase(found);
  }
  textures.Forget(name);
}

void Assets::AddAlwaysInMemoryFile(std::string name) { alwaysInMemory_.insert(std::move(name)); }

bool Assets::IsAlwaysInMemory(std::string_view name) const {
  return alwaysInMemory_.find(name) != alwaysInMemory_.end();
}

void Assets::UnloadAllUnusedAssets() {
  std::set<std::string, std::less<>> loaded;
  // The names that LoadTexture put in the store: the copy's file where there is one, else the name
  // itself.
  for (const auto& [name, file] : textureFiles_) loaded.insert(file.empty() ? name : file);
  auto& textures = Use<gui::Textures>();
  for (const std::string& name : textures.Names()) {
    if (loaded.contains(name) || IsAlwaysInMemory(name) || textures.IsInUse(name)) continue;
    textures.Forget(name);
  }
}

void AssetLoader::Clear() {
  queue_.clear();
  running_.Reset();
}

void AssetLoader::Start() {
  // Drops a step that an earlier Start posted, so that two chains do not work on one queue.
  running_.Reset();
  if (!Use<Assets>().IsAsyncAssetLoaderEnabled()) {
    while (!queue_.empty()) Step();
    return;
  }
  Post(running_.Bind([this] { Step(); }));
}

void AssetLoader::Step() {
  if (queue_.empty()) return;
  const std::string name = std::move(queue_.front());
  queue_.pop_front();
  if (!Use<Assets>().LoadTexture(name)) log::Warn("AssetLoader", "no texture {}", name);
  if (progress_) progress_(queue_.size());
  // The handler may have called Clear, so the queue is looked at again before another step is
  // posted.
  if (!queue_.empty() && Use<Assets>().IsAsyncAssetLoaderEnabled()) {
    Post(running_.Bind([this] { Step(); }));
  }
}

}  // namespace tovimar::host
