#pragma once

#include <cstddef>

namespace tovimar {

/// What the JSON, XML and table-notation parsers accept. Whatever they give may therefore be
/// walked, copied and destroyed by recursion.
inline constexpr std::size_t kMaxDocumentBytes = std::size_t{256} << 20;
inline constexpr int kMaxDocumentDepth = 256;

}  // namespace tovimar
