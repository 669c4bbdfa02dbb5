#pragma once

namespace tovimar::test {

/// The CAD program that the journeys build: a box with a hole through it and rounded edges along
/// y, written into its world as STL.
constexpr char kCadPart[] = R"(pushNode("union", "part", "#8090a0", true)
box(nil, 10, 4, 6)
cylinder("difference", 1.5, 10)
popNode()
fillet("y", 0.1)
exportFile("stl")
)";

}  // namespace tovimar::test
