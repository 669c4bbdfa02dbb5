#include "Mod/Lumiko/cellar/GUI/SmallMap/Popup/ToWhere.h"

#include "Mod/Lumiko/cellar/GUI/Home/HomeManage.h"
#include "Mod/Lumiko/cellar/GUI/SmallMap/Catalogue.h"
#include "Mod/Lumiko/cellar/UserConsole/CourseWorld.h"

namespace tovimar::lumiko {

void ToWhere::ShowPage(const Value& name, const Value& id) {
  popui.CloseWindow();
  ToWhereName = name.IsNil() ? std::string() : name.ToString();
  const auto number = id.ToNumber();
  ToWhereId = number ? std::optional(static_cast<std::int64_t>(*number)) : std::nullopt;
  popui = AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kPage, 30, "ToWhere"));
  const auto page = popui.GetPage();
  if (!page) return;
  page->SetValues({{"destination", ToWhereName}, {"can_go", ToWhereId.has_value()}});
  page->On("confirm", [this] { Confirm(); });
  page->On("close", [this] { popui.CloseWindow(); });
}

void ToWhere::Confirm() {
  if (!ToWhereId) return;
  popui.CloseWindow();
  if (*ToWhereId == CourseWorld::kMyHomeWorld) {
    // The home manager enters the home; the map goes with the world it lay over once the home
    // has come, and stays for the same click when it cannot come now.
    if (Use<HomeManage>().GetHomeWorld()) catalogue::LeaveWithTheNextWorld();
    return;
  }
  catalogue::EnterCourse(*ToWhereId);
}

}  // namespace tovimar::lumiko
