/*
 * Picks the fault that a request meets and sends the answer accordingly: at once, after a timer,
 * or when it is released. Take uses up a fault's turns and gives a copy, which Respond then acts
 * on, so clearing the faults does not affect a request already under way.
 */
#include "local/http/Faults.h"

#include <algorithm>
#include <iterator>

#include "engine/runtime/Timer.h"

namespace tovimar::local {

// With skip 1 and times 2, the first fitting request passes, the next two go wrong, and later ones
// pass. A fault that is still skipping lets younger ones act on the same request.
std::optional<Fault> Faults::Take(const net::IncomingRequest& request) {
  for (Fault& fault : faults_) {
    if (fault.times == 0 || !fault.on.Accepts(request)) continue;
    if (fault.skip > 0) {
      --fault.skip;
      continue;
    }
    if (fault.times != Fault::kAlways) --fault.times;
    return fault;
  }
  return std::nullopt;
}

void Faults::Respond(const net::HttpExchange& exchange, const std::optional<Fault>& fault,
                     const std::shared_ptr<RecordedRequest>& record,
                     const std::function<Reply()>& answer, Reply canned) {
  using enum Fault::Kind;
  // Drop must come before answer() runs and LoseAnswer after it: that is their whole difference.
  if (fault && fault->kind == Drop) return exchange.Drop();
  Reply reply;
  if (fault && fault->kind == Status) {
    reply = std::move(canned);
    reply.status = fault->status;
    if (fault->body) reply.body = *fault->body;
  } else {
    reply = answer();
  }
  if (fault && fault->kind == LoseAnswer) return exchange.Drop();
  if (fault && fault->kind == ShortBody) {
    return exchange.RespondCutShort(reply, reply.body.size() / 2);
  }

  // Holds copies of the exchange and the record, since it may run long after this call has
  // returned.
  Task respond = [exchange, record, reply = std::move(reply)]() mutable {
    if (record) record->status = reply.status;
    exchange.Respond(std::move(reply));
  };
  if (fault && fault->kind == Hold) return held_.push_back(std::move(respond));
  if (fault && fault->kind == Delay) return Timer::After(fault->delay, std::move(respond)).Detach();
  respond();
}

void Faults::ReleaseHeld(std::size_t count) {
  // Without the clamp, kAllHeld would point past the end.
  const auto end = held_.begin() + static_cast<std::ptrdiff_t>(std::min(count, held_.size()));
  std::vector<Task> released(std::make_move_iterator(held_.begin()), std::make_move_iterator(end));
  // The answers leave held_ before any runs, so one that adds to the list cannot disturb the loop.
  held_.erase(held_.begin(), end);
  for (const Task& respond : released) respond();
}

}  // namespace tovimar::local
