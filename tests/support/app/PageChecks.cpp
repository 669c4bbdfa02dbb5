#include "tests/support/app/PageChecks.h"

#include <gtest/gtest.h>

#include "app/renderer/PageWindow.h"
#include "engine/core/Log.h"

namespace tovimar::test {
namespace {

using ruz::ui::Element;

bool IsPageError(const log::Line& line) {
  if (line.level == log::Level::Error) {
    return line.tag == "Page" || line.tag == "ui" || line.tag == "Component" ||
           text::Contains(line.text, "执行代码出错") || text::Contains(line.text, ".html");
  }
  return text::Contains(line.text, "Exec Code Error") ||
         text::Contains(line.text, "read file failed");
}

void ExpectInside(const Element& element, const app::PageWindow& window) {
  if (!element.IsExist() || !element.IsVisible()) return;
  const gui::Rect box = gui::Rect::At(element.GetWindowPos(), element.GetWindowSize());
  if (const auto control = element.DescribeControl(); control && !box.IsEmpty()) {
    constexpr double kSlack = 1;
    const bool inside = box.x >= -kSlack && box.x + box.width <= window.GetWidth() + kSlack &&
                        box.y >= -kSlack && box.y + box.height <= window.GetHeight() + kSlack;
    EXPECT_TRUE(inside) << window.GetPage().TemplatePath() << ": <" << element.GetTagName() << "> "
                        << element.GetAttrStringValue("name", control->label)
                        << " is outside its window";
  }
  if (element.GetLayout().GetOverflowY() != ruz::ui::Overflow::Visible) return;
  for (const auto& child : element.GetChildElementList()) ExpectInside(*child, window);
}

}  // namespace

PageErrorsFail::PageErrorsFail()
    : sink_(log::AddSink([](const log::Line& line) {
        if (IsPageError(line)) ADD_FAILURE() << line.text;
      })) {}

void ExpectControlsInside(const app::PageWindow& window) { ExpectInside(window, window); }

}  // namespace tovimar::test
