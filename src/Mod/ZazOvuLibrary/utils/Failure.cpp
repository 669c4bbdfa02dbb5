#include "Mod/ZazOvuLibrary/utils/Failure.h"

#include "engine/core/Log.h"

namespace tovimar::cad {

std::nullopt_t Refuse(std::string_view tag, std::string_view reason) {
  log::Write(log::Level::Error, tag, reason);
  return std::nullopt;
}

void Raise(std::string_view tag, const std::string& reason) {
  Refuse(tag, reason);
  throw ModelError(reason);
}

void RequireFeasibleCount(double count) {
  constexpr int kMostElements = 1'000'000;
  if (count <= kMostElements) return;
  throw ModelError(fmt::format("the shape needs more than {} polygons or points", kMostElements));
}

}  // namespace tovimar::cad
