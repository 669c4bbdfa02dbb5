#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/runtime/State.h"
#include "local/Types.h"
#include "local/http/Call.h"

namespace tovimar::local {

/// The faults that tests set on a server, and the answers that they hold back.
class Faults {
 public:
  static constexpr std::size_t kAllHeld = static_cast<std::size_t>(-1);

  void Add(Fault fault) { faults_.push_back(std::move(fault)); }
  void Clear() { faults_.clear(); }
  /// Answers the oldest `count` of the requests held, all of them by default.
  void ReleaseHeld(std::size_t count = kAllHeld);

  /// The oldest fault that fits the request and has turns left, which it uses up.
  std::optional<Fault> Take(const net::IncomingRequest& request);
  /// Answers as the fault says: `answer` does the work, unless the fault forbids it, and `canned`
  /// is the answer of a Status fault without a body of its own. `record` may be null.
  void Respond(const net::HttpExchange& exchange, const std::optional<Fault>& fault,
               const std::shared_ptr<RecordedRequest>& record, const std::function<Reply()>& answer,
               Reply canned);

 private:
  std::vector<Fault> faults_;
  std::vector<Task> held_;
};

}  // namespace tovimar::local
