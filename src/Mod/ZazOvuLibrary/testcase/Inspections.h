#pragma once

#include <span>
#include <string_view>

namespace tovimar::cad::testcase {

/// Prints what one part of the library makes of fixed inputs, and asserts nothing.
struct Inspection {
  std::string_view name;
  void (*run)();
};

std::span<const Inspection> Inspections();

}  // namespace tovimar::cad::testcase
