#pragma once

#include <utility>

#include "engine/core/Callback.h"
#include "engine/core/Value.h"

namespace tovimar::common {

/// How a request ended.
struct Reply {
  /// Decoded from JSON, or the text of an answer that is none.
  Value data;
  /// The HTTP status; 0 when no usable answer came.
  int status = 0;

  /// Only 200 counts: the services never mean success by another 2xx.
  bool Ok() const { return status == 200; }
};

using ReplyCallback = Callback<const Reply&>;

/// For an operation that answers only on success: `handler` gets the data, or is never called.
inline ReplyCallback OnSuccess(Callback<const Value&> handler) {
  return [handler = std::move(handler)](const Reply& reply) {
    if (reply.Ok()) handler(reply.data);
  };
}

}  // namespace tovimar::common
