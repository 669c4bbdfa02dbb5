#pragma once

#include <string>

#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"

namespace tovimar::ruz::ui {

/// A row in the list of a Select, which makes it from a node with `label` and `value`.
class Option final : public Element {
 public:
  Option();

  Element* Init(const XmlNodePtr& xmlNode, Window* window, Element* parent) override;

  const std::string& GetValue() const { return value_; }
  const std::string& GetLabel() const { return label_; }
  /// The label, shortened to fit.
  const std::string& GetText() const { return text_; }

  void RenderContent(gui::Painter& painter) override;
  std::optional<gui::Control> DescribeControl() const override;
  void OnMouseDown(MouseEvent& event) override;
  void OnMouseUp(MouseEvent& event) override;

 private:
  void OnUpdateLayout() override;

  std::string value_;
  std::string label_;
  std::string text_;
};

}  // namespace tovimar::ruz::ui
