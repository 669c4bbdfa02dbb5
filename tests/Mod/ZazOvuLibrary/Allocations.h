#pragma once

namespace tovimar::test {

/// While one lives, `new` on this thread throws std::bad_alloc, as it does once a build has taken
/// all the memory there is. The test program's global operator new serves every other call.
class RefusedAllocations {
 public:
  RefusedAllocations();
  ~RefusedAllocations();
  RefusedAllocations(const RefusedAllocations&) = delete;
  RefusedAllocations& operator=(const RefusedAllocations&) = delete;
};

}  // namespace tovimar::test
