#include "Mod/DivivurOravEroruvAra/Core/Server/BlockWrites.h"

namespace tovimar::ruz {

bool BlockWrites::Write(std::int64_t blockIndex, std::int64_t writer) {
  const Instant now = Now();
  Forget(now);
  const auto [found, isNew] = last_.try_emplace(blockIndex, Last{writer, now, false});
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

}  // namespace tovimar::ruz
