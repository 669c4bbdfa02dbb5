#pragma once

#include "Mod/VudodUrove/service/Reply.h"
#include "engine/core/Fields.h"

// From the functions that a filter's caller passes to typed callbacks. Any other value stands for
// a missing callback.

namespace tovimar::vudod::Filters {

/// Each is called with the data and the status.
inline ReplyCallback ToReplyCallback(const Value& success, const Value& error) {
  return [success, error](const Reply& reply) {
    (reply.Ok() ? success : error).Call({reply.data, reply.status});
  };
}

/// Fits any Callback whose arguments have a Codec.
inline auto Forward(const Value& function) {
  return [function](const auto&... results) { function.Call({ToValue(results)...}); };
}

/// For an operation whose scripts hear false where there is no result.
inline auto ForwardOrFalse(const Value& function) {
  return [function](const auto& result) { function.Call({result ? ToValue(*result) : false}); };
}

}  // namespace tovimar::vudod::Filters
