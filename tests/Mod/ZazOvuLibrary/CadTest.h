#pragma once

#include "Mod/ZazOvuLibrary/csg/CSG.h"
#include "tests/support/Near.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/models/Measure.h"

namespace tovimar::cad {

using test::Bounds;
using test::IsNear;
using test::Volume;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

inline double Volume(const CSG& solid) { return Volume(solid.ToMesh()); }
inline math::Box Bounds(const CSG& solid) { return Bounds(solid.ToMesh()); }

/// Matches a box; the margin allows for the short pi of scripts.
inline auto Spans(const Vec3& min, const Vec3& max) {
  return testing::AllOf(testing::Field("min", &math::Box::min, test::IsWithin(1e-6, min)),
                        testing::Field("max", &math::Box::max, test::IsWithin(1e-6, max)));
}

class CadTest : public test::RuntimeTest {
 protected:
  /// What was logged since the last call.
  std::string NewLog() {
    const std::string all = log_.Text();
    return all.substr(std::exchange(seen_, all.size()));
  }

  /// Expects that an operation gave nothing, and logged why.
  template <typename T>
  void ExpectRefused(const std::optional<T>& result, const std::string& line) {
    EXPECT_FALSE(result.has_value()) << line;
    EXPECT_THAT(NewLog(), HasSubstr(line));
  }

 private:
  std::size_t seen_ = 0;
};

}  // namespace tovimar::cad
