#include <algorithm>
#include <array>

#include "Mod/LogitowMonitor/BuildBlock.h"
#include "Mod/LogitowMonitor/LogitowMonitor.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/State.h"
#include "tests/fuzz/Fuzz.h"
#include "tests/fuzz/FuzzRuntime.h"

using namespace tovimar;
using namespace tovimar::logitow;
using namespace std::chrono_literals;

namespace {

std::size_t CountBlocks(const BuildBlockNode& root) {
  std::size_t count = 0;
  std::vector<const BuildBlockNode*> pending{&root};
  while (!pending.empty()) {
    const BuildBlockNode* node = pending.back();
    pending.pop_back();
    ++count;
    std::array<int, 6> faces = node->faces;
    std::ranges::sort(faces);
    fuzz::Expect(faces == std::array<int, 6>{1, 2, 3, 4, 5, 6} || faces == std::array<int, 6>{},
                 "a block's faces are the six, or none");
    for (const auto& child : node->Childs) {
      if (child) pending.push_back(child.get());
    }
  }
  return count;
}

}  // namespace

// A toy's notifications, one a line: the JSON text that the Bluetooth bridge hands on, whose
// `data` is the hexadecimal text. The battery stays a percentage and the tree grows by at most
// one block for each notification.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text = fuzz::Text(data, size);
  fuzz::EnterRuntime();
  auto& monitor = Use<LogitowMonitor>();
  auto& tree = Use<BuildBlock>();
  tree.clearAllBlock();
  monitor.blueBattery.reset();

  std::size_t notifications = 0;
  while (!text.empty()) {
    const std::string_view line = fuzz::TakeLine(text);
    monitor.OnCharacteristic(Record{{"io", "c"}, {"data", std::string(line)}});
    ++notifications;
    if (monitor.blueBattery) {
      fuzz::Expect(*monitor.blueBattery >= 0 && *monitor.blueBattery <= 100,
                   "the battery is a percentage");
    }
    if (tree.root()) {
      fuzz::Expect(CountBlocks(*tree.root()) <= notifications + 1, "a block a notification");
    }
  }
  Runtime::Current().Advance(200ms);
  monitor.OnWorldUnloaded();
  Runtime::Current().Settle();
  return 0;
}
