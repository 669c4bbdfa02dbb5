/*
 * Declares the overloads and templates that turn library values into Values, and Print, which
 * sends their text to the trace. Numbers and strings have no overload of their own and reach the
 * first one by converting to Value. The templates unwrap optionals and vectors, then call Describe
 * again on what is inside.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Mod/ZazOvuLibrary/csg/CSGConnector.h"
#include "Mod/ZazOvuLibrary/csg/CSGOrthoNormalBasis.h"
#include "Mod/ZazOvuLibrary/csg/CSGPath2D.h"
#include "Mod/ZazOvuLibrary/testcase/TestFrame.h"
#include "Mod/ZazOvuLibrary/utils/matrix_decomp.h"
#include "engine/core/Log.h"
#include "engine/core/Value.h"

namespace tovimar::cad::testcase {

// The library's values as data that can be printed.
inline Value Describe(const Value& value) { return value; }
// Keep these above the templates: a call inside a template finds an overload for a type from
// outside this namespace only if it was declared earlier.
Value Describe(const Vec2& vector);
Value Describe(const Vec3& vector);
Value Describe(const Plane& plane);
Value Describe(const Matrix4& matrix);
Value Describe(const Decomposition& parts);
Value Describe(const CSGLine2D& line);
Value Describe(const CSGLine3D& line);
Value Describe(const CSGConnector& connector);
Value Describe(const CSGOrthoNormalBasis& basis);
Value Describe(const CSGVertex& vertex);
Value Describe(const CSGPolygon& polygon);
Value Describe(const CSG& solid);
Value Describe(const CAGVertex& vertex);
Value Describe(const CAGSide& side);
Value Describe(const CAG& area);
Value Describe(const CSGPath2D& path);

template <typename T>
Value Describe(const std::optional<T>& maybe) {
  // An empty optional becomes a default-made Value.
  return maybe ? Describe(*maybe) : Value();
}

template <typename T, typename A>
Value Describe(const std::vector<T, A>& items) {
  List described;
  // Nested vectors recurse here, and an empty one gives an empty List.
  for (const T& item : items) described.push_back(Describe(item));
  return described;
}

/// Writes each value to the trace, on a line of its own.
template <typename... T>
void Print(const T&... values) {
  (log::Write(log::Level::Info, kTraceTag, Describe(values).ToString()), ...);
}

}  // namespace tovimar::cad::testcase
