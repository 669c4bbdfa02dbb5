#include <algorithm>

#include "Mod/Lumiko/chat/newchat/ChatView.h"
#include "Mod/Lumiko/chat/newchat/NewLumikoChatChannel.h"
#include "engine/data/Json.h"
#include "tests/fuzz/Fuzz.h"
#include "tests/fuzz/FuzzRuntime.h"

using namespace tovimar;
using namespace tovimar::lumiko;

// A text frame from the chat server, read as the chat windows read it: its words with their world
// links taken out, its broadcast line, and its words cut and edited as the edit box does.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto frame = json::Decode(fuzz::Text(data, size));
  if (!frame) return 0;
  fuzz::EnterRuntime();
  const Value record = Record{{"type", "OnMsg"}, {"data", *frame}};
  const std::string words = (*frame)["msgContent"].TextOr();

  const chatview::LinkedText linked = chatview::FilterURL(words);
  fuzz::Expect(linked.text.size() <= words.size(), "taking links out adds nothing");
  if (linked.worldId) {
    fuzz::Expect(
        !linked.worldId->empty() &&
            std::ranges::all_of(*linked.worldId, [](char c) { return c >= '0' && c <= '9'; }),
        "a world's id is digits");
  }
  (void)chatview::BroadcastStrip::Format(record);

  const std::string_view cut = NewLumikoChatChannel::CutChatText(words);
  fuzz::Expect(cut.size() <= NewLumikoChatChannel::kMaxChatBytes && words.starts_with(cut),
               "a cut text is the start of the words");
  fuzz::Expect(chatview::WeightedLength(words) <= 2 * words.size(), "a length counts each byte");
  const std::int64_t at = (*frame)["cursor"].ToInteger().value_or(0);
  const auto [edited, index] = chatview::InsertStringAt(words, "😀", at);
  fuzz::Expect(edited.size() == words.size() + 4 && index <= chatview::CharacterCount(words),
               "an insertion lies inside the words");
  (void)NewLumikoChatChannel::GetTimeStamp((*frame)["msgTime"].TextOr());
  return 0;
}
