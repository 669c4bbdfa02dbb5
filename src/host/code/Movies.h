#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/runtime/Timer.h"
#include "host/blocks/BlockPos.h"

namespace tovimar::host {

/// Plays movie blocks on named channels: `Use<Movies>()`. This host shows only a movie's subtitles,
/// which are the lines of the block's text.
class Movies {
 public:
  static constexpr std::chrono::milliseconds kTimePerLine{3000};

  /// Binds the channel to the block there, and stops what it was playing.
  void SetMovie(const std::string& channel, BlockPos pos) { channels_[channel] = {pos}; }
  /// Gives how long it will play. A negative `to` stands for the end.
  Duration Play(const std::string& channel, std::chrono::milliseconds from,
                std::chrono::milliseconds to);
  void Stop(const std::string& channel);
  /// Plays all of it, on the channel without a name.
  void PlayBlock(BlockPos pos);
  void Clear() { channels_.clear(); }

 private:
  struct Channel {
    BlockPos pos;
    std::vector<Timer> subtitles;
  };

  std::map<std::string, Channel> channels_;
};

}  // namespace tovimar::host
