#include "host/core/ModManager.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/ScopeExit.h"

namespace tovimar::host {
namespace {

auto Calling(void (ModBase::*operation)()) {
  return [operation](ModBase& mod) {
    (mod.*operation)();
    return false;
  };
}

}  // namespace

bool ModManager::Ask(ModBase& mod, const std::function<bool(ModBase&)>& question) {
  const ModBase* outer = std::exchange(running_, &mod);
  const ScopeExit restore([this, outer] { running_ = outer; });
  try {
    return question(mod);
  } catch (const std::exception& error) {
    log::Error("runtime", "uncaught exception in the mod {}: {}", mod.GetName(), error.what());
    return false;
  }
}

ModManager::~ModManager() {
  while (!mods_.empty()) mods_.pop_back();
}

ModBase* ModManager::Find(std::string_view name) const {
  for (const auto& mod : mods_) {
    if (mod->GetName() == name) return mod.get();
  }
  return nullptr;
}

void ModManager::Notify(void (ModBase::*operation)()) { Offer(Calling(operation)); }

bool ModManager::Offer(const std::function<bool(ModBase&)>& question) {
  for (const auto& mod : mods_) {
    if (Ask(*mod, question)) return true;
  }
  return false;
}

void ModManager::DestroyAll() {
  for (; !mods_.empty(); mods_.pop_back()) Ask(*mods_.back(), Calling(&ModBase::OnDestroy));
}

}  // namespace tovimar::host
