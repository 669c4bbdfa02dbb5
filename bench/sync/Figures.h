#pragma once

#include <cstdlib>

// Each figure is measured in a state whose data folder is a scratch one.

namespace tovimar::bench {

inline void Require(bool holds) {
  if (!holds) std::abort();
}

void MeasureHashing();
void MeasureMerge();
void MeasureDownload();

}  // namespace tovimar::bench
