#include "Mod/Lumiko/cellar/GUI/Tips/Tips.h"

#include "host/core/Filters.h"

namespace tovimar::lumiko {
namespace {

/// In front of the activity pages (20 to 33) and behind the desktop share notice (40), both
/// under the root UI object.
constexpr int kZOrder = 35;

}  // namespace

void Tips::Register(Lifetime& owner) {
  owner.Keep(Use<host::Filters>().AddFilter("Mod.Lumiko.celler.GUI.Tips.Tips.ShowPage",
                                            [](Args arguments) {
                                              Use<Tips>().ShowPage(arguments[0].TextOr());
                                              return Value();
                                            }));
}

void Tips::ShowPage(std::string text) {
  mytimer.reset();
  if (tipsPage) std::exchange(tipsPage, std::nullopt)->CloseWindow();
  content = std::move(text);
  // Under the root UI object: pages that stand there, such as the skins page that reports its
  // purchases with a tip, would otherwise cover it.
  ShowRecord record = ShowRecord::FullCanvas(kUrl, kZOrder, "Tips");
  record.rootParent = true;
  tipsPage = AdaptWindow::QuickWindow(record);
  if (const auto page = tipsPage->GetPage()) page->SetValue("content", content);
  ClosePage();
}

void Tips::ClosePage() {
  mytimer = Timer::After(kShown, [this] {
    if (tipsPage) std::exchange(tipsPage, std::nullopt)->CloseWindow();
  });
}

}  // namespace tovimar::lumiko
