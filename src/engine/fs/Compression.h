#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace tovimar::compression {

/// A zlib stream. `level` goes from 1, the fastest, to 9, the smallest.
std::string Deflate(std::string_view bytes, int level = 6);
std::string Gzip(std::string_view bytes, int level = 6);

/// Both fail for a stream that is damaged, cut short, followed by other bytes, or would give more
/// than `limit` bytes.
Result<std::string> Inflate(std::string_view bytes, std::size_t limit);
Result<std::string> Gunzip(std::string_view bytes, std::size_t limit);

}  // namespace tovimar::compression
