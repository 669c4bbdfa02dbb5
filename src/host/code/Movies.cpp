/*
 * Turns the text of a movie block into timed subtitles. Play reads the block bound to the channel,
 * cuts the requested range to its length and sets one timer for each line, which the channel holds
 * so that Stop can drop them together.
 */
#include "host/code/Movies.h"

#include <algorithm>

#include "engine/core/Text.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockEntity.h"
#include "host/blocks/BlockTypes.h"
#include "host/ui/HostPages.h"

namespace tovimar::host {
namespace {

// The text is read at each play, so edits count; a block that is gone or of another kind has no
// lines.
std::vector<std::string> SubtitlesAt(BlockPos pos) {
  const BlockEngine& blocks = Use<BlockEngine>();
  const auto entity = blocks.GetBlockEntity(pos);
  if (!entity || blocks.GetBlockId(pos) != block_id::kMovieClip) return {};
  return text::Words(entity->GetCommand(), "\r\n");
}

}  // namespace

Duration Movies::Play(const std::string& channel, std::chrono::milliseconds from,
                      std::chrono::milliseconds to) {
  const auto found = channels_.find(channel);
  if (found == channels_.end()) return {};
  const std::vector<std::string> lines = SubtitlesAt(found->second.pos);
  const std::chrono::milliseconds length = kTimePerLine * std::ssize(lines);
  // With four lines the length is 12000 ms, so a `to` of -1 or 20000 becomes 12000, and `from` is
  // then held between 0 and that.
  to = to < 0ms ? length : std::min(to, length);
  from = std::clamp(from, 0ms, to);

  Stop(channel);
  for (auto at = from; at < to; at += kTimePerLine - at % kTimePerLine) {
    found->second.subtitles.push_back(
        Timer::After(at - from, [line = lines[at / kTimePerLine]] { MovieText::SetText(line); }));
  }
  if (to > from) {
    found->second.subtitles.push_back(Timer::After(to - from, [] { MovieText::SetText(""); }));
  }
  return to - from;
}

void Movies::PlayBlock(BlockPos pos) {
  SetMovie("", pos);
  Play("", 0ms, -1ms);
}

void Movies::Stop(const std::string& channel) {
  if (const auto found = channels_.find(channel); found != channels_.end()) {
    if (!found->second.subtitles.empty()) MovieText::SetText("");
    found->second.subtitles.clear();
  }
}

}  // namespace tovimar::host
