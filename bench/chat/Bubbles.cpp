#include "bench/chat/Bubbles.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

#include "Mod/Lumiko/cellar/GUI/NewChat/ChatWindow.h"
#include "Mod/Lumiko/chat/newchat/NewLumikoChatChannel.h"
#include "app/Application.h"
#include "app/Profile.h"
#include "bench/support/Report.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/Runtime.h"
#include "host/ui/PageManager.h"

// The full chat window's log holding its 101 bubbles: each arriving message drops the oldest,
// and the page is laid out and painted again.

namespace tovimar::bench {
namespace {

constexpr int kBubbles = 101;
constexpr int kRounds = 30;
constexpr double kFrameMs = 1000.0 / 60;

Value Message(int i) {
  // Others and oneself, members, long and short texts, and now and then a world link.
  std::string text = i % 3 == 0 ? fmt::format("第{}条：今天我们一起搭了一座很高的塔，还有一条河", i)
                                : fmt::format("消息 {}", i);
  if (i % 10 == 0) text += " http://lumiko.example/?visit_url=42@3";
  return Record{{"type", "OnMsg"},
                {"data", Record{{"userId", std::to_string(100 + i % 4)},
                                {"userNickName", fmt::format("同学{}", i % 4)},
                                {"msgContent", std::move(text)},
                                {"vip", i % 5 == 0},
                                {"genderType", i % 2 == 0 ? "1" : "2"},
                                {"msgChannel", "branch"}}}};
}

void Draw() {
  Runtime::Current().Main().RunPending();
  Use<gui::Screen>().Frame();
}

}  // namespace

void MeasureBubbles() {
  app::Application application(app::DesktopProfile());
  Use<gui::Screen>().Resize({1920, 1080});
  auto& window = Use<lumiko::newchat::NewChatWindowV2>();
  window.ShowChatLogPage();
  if (!window.GetPage()) throw std::logic_error("the chat window did not open");
  for (int i = 0; i < kBubbles; ++i) window.AppendChatMessage(Message(i), false);
  window.AppendChatMessage(Message(kBubbles), true);
  Draw();

  std::vector<double> redraws;
  for (int round = 0; round < kRounds; ++round) {
    redraws.push_back(Milliseconds([&] {
      window.AppendChatMessage(Message(kBubbles + 1 + round), true);
      Draw();
    }));
  }
  if (window.Log().Records().size() != kBubbles) throw std::logic_error("the log is not full");
  std::ranges::sort(redraws);
  AtMost("redrawing the full chat window's 101 bubbles, the median of 30", redraws[kRounds / 2],
         kFrameMs, "ms");
  // The slowest follows the machine's load rather than the page.
  Note("the same, the slowest", redraws.back(), "ms");
  host::ClosePage(lumiko::newchat::NewChatWindowV2::kPageName);
  Draw();
}

}  // namespace tovimar::bench
