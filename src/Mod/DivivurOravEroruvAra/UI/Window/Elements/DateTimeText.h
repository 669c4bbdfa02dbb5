#pragma once

#include <string>

#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"

namespace tovimar::ruz::ui {

/// The local time, written as its `fmt` attribute says. Painting keeps the text current; the box
/// follows only at the next layout.
class DateTimeText final : public Element {
 public:
  DateTimeText() : Element("DateTimeText") {}

  std::string GetText() const;

  void RenderContent(gui::Painter& painter) override;
  std::optional<gui::Control> DescribeControl() const override;

 private:
  void OnUpdateLayout() override;
};

}  // namespace tovimar::ruz::ui
