#pragma once

#include <string_view>
#include <utility>

#include "engine/core/Signal.h"
#include "engine/core/Text.h"
#include "engine/core/Value.h"

namespace tovimar::host {

/// The named hooks through which the host and the mods meet. The first argument is the offered
/// value: each handler gets the one before's answer in its place, and the last answer is the
/// result. Nil, false and text are different answers, and a handler that returns nothing gives nil.
class Filters {
 public:
  /// `handler` is anything that MakeFunction takes.
  template <typename F>
  Subscription AddFilter(std::string_view name, F handler) {
    return AddFilter(name, MakeFunction(std::move(handler)));
  }
  /// Adding a function that the filter has already adds nothing.
  Subscription AddFilter(std::string_view name, Value function);
  /// Takes that function off the filter, also from inside a handler that it is running.
  void RemoveFilter(std::string_view name, const Value& function);

  Value ApplyFilters(std::string_view name, Args arguments = {});
  bool HasFilter(std::string_view name) const;

  /// From now on only the handlers that the mod of that name adds answer the hook; those of other
  /// mods are kept but not called. A launch profile so gives a hook that two mods answer to one.
  void Reserve(std::string_view name, std::string ownerMod);

 private:
  struct Handler {
    Value function;
    /// The mod whose operation was running when it was added; empty for the host's.
    std::string mod;
  };

  StringMap<HandlerList<Handler>> handlers_;
  StringMap<std::string> owners_;
};

/// Applies a filter of the current state.
Value ApplyFilters(std::string_view name, Args arguments = {});

/// For a hook that may replace one of the host's pages: offers true, and says whether a handler
/// answered false or nil.
bool IsClaimed(std::string_view name, Args furtherArguments = {});

}  // namespace tovimar::host
