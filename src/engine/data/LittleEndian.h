#pragma once

#include <bit>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

/// Numbers in binary file formats. Name the type: `Append<std::uint32_t>(bytes, count)`.
namespace tovimar::little_endian {

static_assert(std::endian::native == std::endian::little);

template <typename T>
requires std::is_arithmetic_v<T>
void Append(std::string& bytes, std::type_identity_t<T> number) {
  bytes.append(reinterpret_cast<const char*>(&number), sizeof number);
}

/// Nothing when the bytes end too early.
template <typename T>
requires std::is_arithmetic_v<T> std::optional<T> Read(std::string_view bytes, std::size_t offset) {
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return std::nullopt;
  T number;
  std::memcpy(&number, bytes.data() + offset, sizeof number);
  return number;
}

}  // namespace tovimar::little_endian
