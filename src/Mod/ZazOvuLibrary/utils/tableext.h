#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

/// List operations. Positions count from 1, as in scripts; those outside a list are cut off.
namespace tovimar::cad::tableext {

/// Appends what `each` makes of every element of `source`; it may answer nullopt to drop one.
template <typename T, typename A, typename U, typename B, typename Each = std::identity>
void Copy(std::vector<T, A>& target, std::vector<U, B> source, Each each = {}) {
  for (U& element : source) {
    std::optional<T> made = each(std::move(element));
    if (made) target.push_back(std::move(*made));
  }
}

template <typename T, typename A>
std::vector<T, A> Concat(std::vector<T, A> first, std::vector<T, A> second) {
  Copy(first, std::move(second));
  return first;
}

/// Replaces `count` elements from position `index` on by `inserted`.
template <typename T, typename A>
std::vector<T, A>& Splice(std::vector<T, A>& list, std::size_t index = 1, std::size_t count = 0,
                          const std::vector<T, A>& inserted = {}) {
  const std::size_t kept = std::clamp<std::size_t>(index, 1, list.size() + 1) - 1;
  const auto first = list.begin() + kept;
  const auto gap = list.erase(first, first + std::min(count, list.size() - kept));
  list.insert(gap, inserted.begin(), inserted.end());
  return list;
}

/// The elements from `first` to `last`, both included.
template <typename T, typename A>
std::vector<T, A> Slice(const std::vector<T, A>& list, std::size_t first = 1,
                        std::size_t last = std::numeric_limits<std::size_t>::max()) {
  first = std::max<std::size_t>(first, 1);
  last = std::min(last, list.size());
  if (first > last) return {};
  return {list.begin() + (first - 1), list.begin() + last};
}

/// Reverses in place and replaces every element by what `each` makes of it.
template <typename T, typename A, typename Each = std::identity>
std::vector<T, A>& Reverse(std::vector<T, A>& list, Each each = {}) {
  std::reverse(list.begin(), list.end());
  std::transform(list.begin(), list.end(), list.begin(), each);
  return list;
}

}  // namespace tovimar::cad::tableext
