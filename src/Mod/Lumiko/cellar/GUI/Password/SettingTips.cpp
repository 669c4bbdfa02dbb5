/*
 * Opens a reminder window from a title, a text and a list of button records, and runs a button's
 * function when the page reports a press. ShowPage turns the records into DataSource and sends the
 * page only captions and images; the functions stay here and are found again by position. The
 * page's handler uses a copy taken at opening, while Press reads the current DataSource.
 */
#include "Mod/Lumiko/cellar/GUI/Password/SettingTips.h"

#include "Mod/Lumiko/helper/Utils.h"
#include "host/core/Notices.h"
#include "host/core/Translation.h"

namespace tovimar::lumiko {
namespace {

constexpr char kInvalid[] = "无效的函数";

void ShowInvalid() { Utils::Toast(host::L(kInvalid), host::kNoticeRed); }

std::string TextOf(const Value& value) { return value.IsString() ? value.TextOr() : ""; }

}  // namespace

void SettingTips::ShowPage(const Value& title_, const Value& content_, const Value& buttons) {
  title = title_;
  content = content_.TextOr();
  // When the list is refused, title and content are already replaced, but DataSource and the
  // earlier window stay as they were.
  if (!buttons.IsList()) return ShowInvalid();
  DataSource.clear();
  for (const Value& button : buttons.Items()) {
    const Value func = button["func"];
    // A record without a callable func still gets its button; pressing it shows the invalid
    // notice.
    DataSource.push_back({.text = TextOf(button["text"]),
                          .backgroundURL = TextOf(button["backgroundURL"]),
                          .backgroundBtnURL = TextOf(button["backgroundBtnURL"]),
                          .func = func.IsFunction() ? func : MakeFunction(ShowInvalid)});
  }
  UI = AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kPage, 31, "SettingTips"));
  const auto page = UI->GetPage();
  if (!page) return;
  List rows;
  for (std::size_t i = 0; i < DataSource.size(); ++i) {
    const Button& button = DataSource[i];
    rows.emplace_back(Record{{"index", static_cast<std::int64_t>(i + 1)},
                             {"text", button.text},
                             {"backgroundURL", button.backgroundURL},
                             {"backgroundBtnURL", button.backgroundBtnURL}});
  }
  page->SetValues(
      {{"tips_title", title.TextOr()}, {"tips_content", content}, {"tipButtons", std::move(rows)}});
  // The buttons were given with this window; a later one has its own.
  const std::vector<Button> shown = DataSource;
  const std::weak_ptr<host::Page> weak = page;
  page->On("press", [shown](Args arguments) {
    const auto index = arguments[0].ToInteger().value_or(0);
    // A missing or non-integer argument reads as 0 and stops here. Position 1 is shown[0], and the
    // lower bound is tested first so that a negative index is never cast to a huge unsigned one.
    if (index < 1 || static_cast<std::size_t>(index) > shown.size()) return;
    shown[static_cast<std::size_t>(index) - 1].func.Call();
  });
  page->On("close", [weak] {
    if (const auto open = weak.lock()) open->CloseWindow();
  });
}

void SettingTips::Press(std::size_t index) const {
  if (index < 1 || index > DataSource.size()) return;
  DataSource[index - 1].func.Call();
}

}  // namespace tovimar::lumiko
