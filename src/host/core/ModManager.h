#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "host/core/ModBase.h"

namespace tovimar::host {

/// Owns the mods and takes them through their life cycle. One that throws is logged, and the
/// others go on.
class ModManager {
 public:
  ~ModManager();

  void Add(std::unique_ptr<ModBase> mod) { mods_.push_back(std::move(mod)); }
  ModBase* Find(std::string_view name) const;
  template <typename T>
  T* Find() const {
    for (const auto& mod : mods_) {
      if (auto* found = dynamic_cast<T*>(mod.get())) return found;
    }
    return nullptr;
  }

  /// Calls one life-cycle operation of every mod: `Notify(&ModBase::OnWorldLoad)`.
  void Notify(void (ModBase::*operation)());
  /// Asks the mods in turn until one answers true.
  bool Offer(const std::function<bool(ModBase&)>& question);
  /// Calls OnDestroy and destroys the mods, the last first.
  void DestroyAll();
  /// The mod whose operation Notify, Offer or DestroyAll is calling; null between them.
  const ModBase* Running() const { return running_; }

 private:
  bool Ask(ModBase& mod, const std::function<bool(ModBase&)>& question);

  std::vector<std::unique_ptr<ModBase>> mods_;
  const ModBase* running_ = nullptr;
};

}  // namespace tovimar::host
