#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// Numbers as network protocols write them, the most significant byte first, in a width of one to
/// eight bytes: `Append(frame, 2, length)`.
namespace tovimar::big_endian {

/// The low `width` bytes of `number`, over what `out` holds there.
inline void Write(char* out, std::size_t width, std::uint64_t number) {
  for (std::size_t i = width; i-- > 0; number >>= 8) out[i] = static_cast<char>(number & 0xFF);
}

inline void Append(std::string& bytes, std::size_t width, std::uint64_t number) {
  bytes.resize(bytes.size() + width);
  Write(bytes.data() + bytes.size() - width, width, number);
}

/// The number that all of `bytes` make, at most eight of them.
inline std::uint64_t Read(std::string_view bytes) {
  std::uint64_t number = 0;
  for (const char byte : bytes) number = number << 8 | static_cast<unsigned char>(byte);
  return number;
}

}  // namespace tovimar::big_endian
