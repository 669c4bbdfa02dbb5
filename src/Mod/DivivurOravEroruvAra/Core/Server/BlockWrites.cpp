/*
 * Keeps two separate records of block writes. last_ and order_ serve Write, which first drops what
 * is older than kMoment; kept_ and keptOrder_ serve Keep, Journal and Merge. KeepAt changes the
 * second pair together, so that each kept block has exactly one order number.
 */
#include "Mod/DivivurOravEroruvAra/Core/Server/BlockWrites.h"

#include <algorithm>

namespace tovimar::ruz {

bool BlockWrites::Write(std::int64_t blockIndex, std::int64_t writer) {
  const Instant now = Now();
  Forget(now);
  const auto [found, isNew] = last_.try_emplace(blockIndex, Last{writer, now, false});
  // If A writes at 0 s and B at 1 s, B gets true. Another write by B at 2 s gets true as well,
  // because the flag carries on until the block has rested for more than kMoment.
  const bool returned = !isNew && (found->second.writer != writer || found->second.returned);
  found->second = {writer, now, returned};
  order_.emplace_back(now, blockIndex);
  return returned;
}

void BlockWrites::Forget(Instant now) {
  while (!order_.empty() && now - order_.front().first > kMoment) {
    const auto [at, blockIndex] = order_.front();
    order_.pop_front();
    // A later write of the block has an entry further on.
    if (const auto found = last_.find(blockIndex); found != last_.end() && found->second.at == at) {
      last_.erase(found);
    }
  }
}

Value BlockWrites::Keep(const PacketBlock& block) {
  if (!block.blockIndex) return {};
  const std::int64_t at = UnixMilliseconds();
  Value written = block.WritePacket();
  Value entry = Entry(at, written);
  KeepAt(*block.blockIndex, std::move(written), at);
  return entry;
}

Value BlockWrites::Entry(std::int64_t at, const Value& block) {
  return Record{{"at", at}, {"block", block}};
}

void BlockWrites::KeepAt(std::int64_t blockIndex, Value block, std::int64_t at) {
  if (const auto found = kept_.find(blockIndex); found != kept_.end()) {
    // The block moves to the end of the journal, so its old place must go first.
    keptOrder_.erase(found->second.order);
  } else if (kept_.size() >= kMostKept) {
    // The lowest order number belongs to the block taken longest ago; it is read here before the
    // next line erases it.
    kept_.erase(keptOrder_.begin()->second);
    keptOrder_.erase(keptOrder_.begin());
  }
  const std::uint64_t order = nextOrder_++;
  kept_[blockIndex] = {std::move(block), at, order};
  keptOrder_.emplace(order, blockIndex);
}

List BlockWrites::Journal() const {
  List journal;
  journal.reserve(kept_.size());
  for (const auto& [order, blockIndex] : keptOrder_) {
    const Kept& kept = kept_.at(blockIndex);
    journal.push_back(Entry(kept.at, kept.block));
  }
  return journal;
}

std::vector<PacketBlock> BlockWrites::Merge(const Value& journal) {
  std::vector<PacketBlock> taken;
  if (!journal.IsList()) return taken;
  for (const Value& entry : journal.Items()) {
    const auto at = entry["at"].AsInteger();
    PacketBlock block;
    block.ReadPacket(entry["block"]);
    if (!at || !block.blockIndex) continue;
    const auto found = kept_.find(*block.blockIndex);
    // With a kept time of 500, an entry of 499 is passed over and one of 500 is taken.
    if (found != kept_.end() && found->second.at > *at) continue;
    KeepAt(*block.blockIndex, entry["block"], *at);
    taken.push_back(std::move(block));
  }
  return taken;
}

}  // namespace tovimar::ruz
