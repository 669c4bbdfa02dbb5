#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// An operation fails in one of two ways. It refuses geometry that it cannot use: that is logged,
// it gives nothing, and a build goes on without the piece. Or it throws ModelError, which stops
// the modelling script that called it.

namespace tovimar::cad {

class ModelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::nullopt_t Refuse(std::string_view tag, std::string_view reason);
/// Logs the reason as Refuse does, then throws it.
[[noreturn]] void Raise(std::string_view tag, const std::string& reason);

/// Throws before one call sets out to make more polygons or points than memory should hold.
void RequireFeasibleCount(double count);

}  // namespace tovimar::cad
