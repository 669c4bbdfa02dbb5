#pragma once

#include <cstddef>

namespace tovimar::test {

/// While one lives, `new` on this thread fails as it does once a build has taken all the memory
/// there is: every time, or only once, after `spared` more allocations. The test program's global
/// operator new serves every other call.
class RefusedAllocations {
 public:
  enum class Mode { Always, Once };

  explicit RefusedAllocations(Mode mode = Mode::Always, std::size_t spared = 0);
  ~RefusedAllocations();
  RefusedAllocations(const RefusedAllocations&) = delete;
  RefusedAllocations& operator=(const RefusedAllocations&) = delete;
};

}  // namespace tovimar::test
