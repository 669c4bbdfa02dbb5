/*
 * Maps each type to a slot number and stores its object there as a void pointer, which leaves the
 * bookkeeping free of templates. Use makes a missing object and Provide brings in a finished one;
 * both pass through Adopt, which refuses a second object of the same type.
 */
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace tovimar {

/// At most one object of each type, destroyed in reverse order of completion. Not thread-safe.
class ModuleSet {
 public:
  ModuleSet() = default;
  ModuleSet(const ModuleSet&) = delete;
  ModuleSet& operator=(const ModuleSet&) = delete;
  ~ModuleSet() { Clear(); }

  template <typename T>
  T* Find() const {
    return static_cast<T*>(Find(SlotOf<T>()));
  }

  template <typename T>
  T& Use() {
    if (T* module = Find<T>()) return *module;
    Factory make = nullptr;
    // Other types leave make null, which Make refuses, so they must go through Provide before the
    // first Use.
    if constexpr (std::is_default_constructible_v<T>) {
      make = [] { return Owner(new T(), [](void* module) { delete static_cast<T*>(module); }); };
    }
    return *static_cast<T*>(Make(SlotOf<T>(), make, typeid(T)));
  }

  template <typename T>
  T& Provide(std::shared_ptr<T> module) {
    return *static_cast<T*>(Adopt(SlotOf<T>(), std::move(module), typeid(T)));
  }

  void Clear();

 private:
  using Owner = std::unique_ptr<void, void (*)(void*)>;
  using Factory = Owner (*)();

  struct Slot {
    std::shared_ptr<void> module;
    bool underConstruction = false;
  };

  static std::size_t NextSlot();
  template <typename T>
  static std::size_t SlotOf() {
    // Set once for each T, so a type has the same slot in every set.
    static const std::size_t slot = NextSlot();
    return slot;
  }

  void* Find(std::size_t slot) const;
  void* Make(std::size_t slot, Factory make, const std::type_info& type);
  void* Adopt(std::size_t slot, std::shared_ptr<void> module, const std::type_info& type);
  Slot& At(std::size_t slot);

  std::vector<Slot> slots_;
  // A module used by another's constructor is completed first and therefore destroyed later.
  std::vector<std::size_t> order_;
};

}  // namespace tovimar
