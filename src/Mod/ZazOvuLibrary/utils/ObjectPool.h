#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/runtime/State.h"

namespace tovimar::cad {

struct PoolLimits {
  /// Thirty seconds, for a pool that is cleaned once a frame.
  int maxNumCleansToShrink = 900;
  /// The most objects that one shrink drops.
  std::size_t numEntriesToRemove = 500;
  std::size_t maxPoolSize = 1000;
};

/// Hands the same short-lived objects out again. An object is its caller's only until the next
/// clean, or until `maxPoolSize` further ones were asked for.
template <typename T>
class ObjectPool {
 public:
  explicit ObjectPool(PoolLimits limits = {}) : limits_(limits) {
    listObjects_.reserve(limits.maxPoolSize);
  }

  /// The current state's pool of `T`.
  static ObjectPool& GetInstance() { return Use<ObjectPool>(); }

  /// A recycled object comes back as its last user left it.
  std::shared_ptr<T> GetObject() {
    if (nextPoolIndex_ > listObjects_.size()) listObjects_.push_back(std::make_shared<T>());
    std::shared_ptr<T> object = listObjects_[nextPoolIndex_ - 1];
    if (++nextPoolIndex_ > limits_.maxPoolSize) {
      log::Debug("ObjectPool", "maxPoolSize reached {}", limits_.maxPoolSize);
      maxPoolIndex_ = limits_.maxPoolSize;
      nextPoolIndex_ = 1;
    }
    return object;
  }

  /// Marks every object as free.
  void CleanPool() {
    maxPoolIndex_ = std::max(maxPoolIndex_, nextPoolIndex_);
    maxPoolIndexFromLastShrink_ = std::max(maxPoolIndexFromLastShrink_, maxPoolIndex_);
    if (++numCleans_ >= limits_.maxNumCleansToShrink) Shrink();
    nextPoolIndex_ = 1;
  }

  /// Drops objects beyond the largest use of this period and the one before it.
  void Shrink() {
    const std::size_t used = std::max(maxPoolIndexFromLastShrink_, maxPoolIndex_);
    if (const std::size_t size = listObjects_.size(); size > used) {
      listObjects_.resize(size - std::min(size - used, limits_.numEntriesToRemove));
    }
    maxPoolIndexFromLastShrink_ = maxPoolIndex_;
    maxPoolIndex_ = 0;
    numCleans_ = 0;
    nextPoolIndex_ = 1;
  }

  void ClearPool() {
    listObjects_.clear();
    nextPoolIndex_ = 1;
  }

  std::size_t Size() const { return listObjects_.size(); }
  /// Counted from 1.
  std::size_t GetNextPoolIndex() const { return nextPoolIndex_; }

 private:
  PoolLimits limits_;
  std::vector<std::shared_ptr<T>> listObjects_;
  int numCleans_ = 0;
  std::size_t nextPoolIndex_ = 1;
  std::size_t maxPoolIndex_ = 0;
  std::size_t maxPoolIndexFromLastShrink_ = 0;
};

/// The current state's switch for New. Only the self-check turns it on.
struct Pooling {
  bool useObjectPool = false;
};

/// A `T` made from the arguments: a fresh one, or with pooling on the next of its class's pool.
template <typename T, typename... Arguments>
std::shared_ptr<T> New(Arguments&&... arguments) {
  auto object = Use<Pooling>().useObjectPool ? ObjectPool<T>::GetInstance().GetObject()
                                             : std::make_shared<T>();
  // Braces for an aggregate, which clang 14 cannot build with parentheses.
  if constexpr (std::is_aggregate_v<T>) {
    *object = T{std::forward<Arguments>(arguments)...};
  } else {
    *object = T(std::forward<Arguments>(arguments)...);
  }
  return object;
}

}  // namespace tovimar::cad
