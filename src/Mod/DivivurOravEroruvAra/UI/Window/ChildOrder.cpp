#include "Mod/DivivurOravEroruvAra/UI/Window/ChildOrder.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <set>
#include <utility>

namespace tovimar::ruz::ui {
namespace {

using Order = std::vector<std::size_t>;

// The plain exchange is the faster way for a short list, and for one of many different keys.
constexpr std::size_t kShortList = 32;
constexpr std::size_t kMaxKinds = 16;

bool Swaps(const StackingKey& earlier, const StackingKey& later, ChildOrder order) {
  return earlier.IsAbove(later) == (order == ChildOrder::Render);
}

/// The children that have one key.
struct Kind {
  StackingKey key;
  /// Their first positions, ascending.
  Order members;
  /// The unsettled places that they hold now.
  std::set<std::size_t> places;
};

Kind* FindKind(std::vector<Kind>& kinds, const StackingKey& key) {
  const auto found = std::ranges::find(kinds, key, &Kind::key);
  return found == kinds.end() ? nullptr : &*found;
}

// Absent when there are too many.
std::optional<std::vector<Kind>> GroupByKey(std::span<const StackingKey> keys) {
  std::vector<Kind> kinds;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    Kind* kind = FindKind(kinds, keys[i]);
    if (!kind && kinds.size() == kMaxKinds) return std::nullopt;
    if (!kind) kind = &kinds.emplace_back(Kind{.key = keys[i]});
    kind->members.push_back(i);
    kind->places.insert(kind->places.end(), i);
  }
  return kinds;
}

void ExchangePlainly(std::span<const StackingKey> keys, ChildOrder order, Order& result) {
  for (auto place = result.begin(); place != result.end(); ++place) {
    for (auto later = place + 1; later != result.end(); ++later) {
      if (Swaps(keys[*place], keys[*later], order)) std::iter_swap(place, later);
    }
  }
}

// The first place behind `after` whose child is of another kind and swaps with one of `held`.
std::pair<Kind*, std::size_t> NextSwap(std::vector<Kind>& kinds, const Kind& held,
                                       std::size_t after, ChildOrder order) {
  std::pair<Kind*, std::size_t> next{};
  for (Kind& kind : kinds) {
    if (&kind == &held || !Swaps(held.key, kind.key, order)) continue;
    const auto place = kind.places.upper_bound(after);
    if (place != kind.places.end() && (!next.first || *place < next.second)) next = {&kind, *place};
  }
  return next;
}

// Jumps from swap to swap instead of comparing every pair.
void ExchangeByKind(std::span<const StackingKey> keys, std::vector<Kind>& kinds, ChildOrder order,
                    Order& result) {
  for (std::size_t place = 0; place < result.size(); ++place) {
    Kind* held = FindKind(kinds, keys[result[place]]);
    held->places.erase(place);
    for (std::size_t reached = place;;) {
      const auto [other, later] = NextSwap(kinds, *held, reached, order);
      if (!other) break;
      held->places.insert(other->places.extract(later));
      std::swap(result[place], result[later]);
      held = other;
      reached = later;
    }
    // In event order equal children swap too. That never changes which kind stands where, and it
    // always brings the last of a kind to the front.
    if (order == ChildOrder::Event) {
      result[place] = held->members.back();
      held->members.pop_back();
    }
  }
}

}  // namespace

std::vector<std::size_t> Arrange(std::span<const StackingKey> keys, ChildOrder order) {
  Order result(keys.size());
  std::iota(result.begin(), result.end(), 0);

  if (std::ranges::adjacent_find(keys, std::ranges::not_equal_to()) == keys.end()) {
    if (order == ChildOrder::Event) std::ranges::reverse(result);
  } else if (auto kinds = keys.size() > kShortList ? GroupByKey(keys) : std::nullopt) {
    ExchangeByKind(keys, *kinds, order, result);
  } else {
    ExchangePlainly(keys, order, result);
  }
  return result;
}

}  // namespace tovimar::ruz::ui
