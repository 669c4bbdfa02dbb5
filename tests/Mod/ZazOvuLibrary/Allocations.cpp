#include "tests/Mod/ZazOvuLibrary/Allocations.h"

#include <cstdlib>
#include <new>

namespace {

thread_local int refusals = 0;

void* Allocate(std::size_t size) {
  void* memory = refusals == 0 ? std::malloc(size == 0 ? 1 : size) : nullptr;
  if (!memory) throw std::bad_alloc();
  return memory;
}

void* AllocateOrNull(std::size_t size) noexcept {
  return refusals == 0 ? std::malloc(size == 0 ? 1 : size) : nullptr;
}

}  // namespace

namespace tovimar::test {

RefusedAllocations::RefusedAllocations() { ++refusals; }
RefusedAllocations::~RefusedAllocations() { --refusals; }

}  // namespace tovimar::test

// The aligned forms stay the runtime's own, and so pair with its own aligned deletes.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size);
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
