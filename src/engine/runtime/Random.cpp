#include "engine/runtime/Random.h"

#include <random>

#include <fmt/core.h>

#include "engine/runtime/Runtime.h"

namespace tovimar {
namespace {

std::uint64_t StateSeed() {
  if (const auto seed = GetEnvironment().randomSeed) {
    return *seed ^ text::Hash()(State::Current().Name());
  }
  std::random_device device;
  return std::uniform_int_distribution<std::uint64_t>()(device);
}

}  // namespace

struct Random::Engine : std::mt19937_64 {};

Random::Random() : Random(StateSeed()) {}
Random::Random(std::uint64_t seed) : engine_(std::make_unique<Engine>()) { Seed(seed); }
Random::~Random() = default;

void Random::Seed(std::uint64_t seed) { engine_->seed(seed); }

std::int64_t Random::Integer(std::int64_t low, std::int64_t high) {
  return low < high ? std::uniform_int_distribution(low, high)(*engine_) : low;
}

double Random::Real() { return static_cast<double>((*engine_)() >> 11) * 0x1p-53; }

std::string Random::Uuid() {
  const std::uint64_t high = (*engine_)();
  const std::uint64_t low = (*engine_)();
  return fmt::format("{:08x}-{:04x}-4{:03x}-{:04x}-{:012x}", high >> 32, (high >> 16) & 0xffff,
                     high & 0xfff, 0x8000 | (low >> 50), low & 0xffff'ffff'ffff);
}

}  // namespace tovimar
