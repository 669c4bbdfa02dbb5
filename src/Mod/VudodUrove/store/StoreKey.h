#pragma once

#include <string_view>

namespace tovimar::vudod {

/// A key taken apart. Empty segments are skipped and those after the second are ignored.
struct StorePath {
  std::string_view type;
  std::string_view name;
};

constexpr StorePath GetStorePath(std::string_view key) {
  const auto nextSegment = [&key] {
    while (key.starts_with('/')) key.remove_prefix(1);
    const std::string_view segment = key.substr(0, key.find('/'));
    key.remove_prefix(segment.size());
    return segment;
  };
  const std::string_view type = nextSegment();
  return {type, nextSegment()};
}

/// The key of an entry that holds a `T`, which needs a Codec.
template <typename T>
struct StoreKey : StorePath {
  using Type = T;
  explicit consteval StoreKey(std::string_view key) : StorePath(GetStorePath(key)) {}
};

}  // namespace tovimar::vudod
