/*
 * Replaces the program's global new and delete with forms built on malloc and free, so that a test
 * can make allocation fail on demand. A RefusedAllocations object arms a record for its thread,
 * which each replaced new consults first; the throwing forms then raise bad_alloc and the nothrow
 * forms return null.
 */
#include "tests/Mod/ZazOvuLibrary/Allocations.h"

#include <cstdlib>
#include <new>
#include <optional>

namespace {

using Mode = tovimar::test::RefusedAllocations::Mode;

struct Refusal {
  Mode mode;
  std::size_t spared;
};

// There is one slot per thread, held without heap memory. A second object overwrites the first,
// and whichever ends first disarms both.
thread_local std::optional<Refusal> refusal;

bool Refuses() {
  if (!refusal) return false;
  // With two spared, calls one and two pass and the third is refused. Once then clears the record,
  // so the fourth passes; Always keeps refusing.
  if (refusal->spared > 0) {
    --refusal->spared;
    return false;
  }
  if (refusal->mode == Mode::Once) refusal.reset();
  return true;
}

void* AllocateOrNull(std::size_t size) noexcept {
  // malloc may answer a size of zero with null, which would look like a failure.
  return Refuses() ? nullptr : std::malloc(size == 0 ? 1 : size);
}

/// As the standard's: the new handler runs before each further try.
void* Allocate(std::size_t size) {
  for (;;) {
    if (void* memory = AllocateOrNull(size)) return memory;
    const std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

}  // namespace

namespace tovimar::test {

RefusedAllocations::RefusedAllocations(Mode mode, std::size_t spared) {
  refusal = Refusal{mode, spared};
}
RefusedAllocations::~RefusedAllocations() { refusal.reset(); }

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
