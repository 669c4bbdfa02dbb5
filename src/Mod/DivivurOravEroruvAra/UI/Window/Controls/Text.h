#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"

namespace tovimar::ruz::ui {

/// The character data of a template: one inline box, which wraps within its parent's whole width.
class Text final : public Element {
 public:
  /// What is drawn on one line.
  struct Run {
    std::string text;
    /// From the node's own position.
    gui::Rect box;
  };

  Text();

  Element* Init(const XmlNodePtr& xmlNode, Window* window, Element* parent) override;
  ElementPtr Clone() const override;

  /// As the template or SetText gave it.
  const std::string& GetValue() const { return value_; }
  /// As it is shown.
  std::string GetText() const { return FormatText(value_); }
  /// Lays the node out again when the text is new.
  void SetText(std::string value);
  std::string FormatText(std::string_view text) const;
  /// `text` as it fits into `width`; with `ellipsis`, one that is cut ends in dots.
  static std::string Shorten(std::string text, const gui::Font& font, double width, bool ellipsis);
  TextAlign GetTextAlign() const { return GetStyle().GetTextAlign(); }
  /// Of the last layout.
  const std::vector<Run>& GetRuns() const { return texts_; }

  void OnRender(gui::Painter& painter) override;
  std::optional<gui::Control> DescribeControl() const override;

 private:
  void OnUpdateLayout() override;
  // Each makes the runs and gives their extent.
  gui::Size LayOutSingleRun(std::string text, Extent width, bool ellipsis);
  gui::Size LayOutWrapped(std::string_view text, Extent wrapWidth);
  /// Moves each run to its place on a line of `lineWidth` as `text-align` says.
  void AlignRuns(Extent lineWidth);
  void Trace(Extent wrapWidth) const;

  /// What the runs are made from: while it stays the same, a layout keeps them.
  struct Shaping {
    std::string text;
    gui::Font font;
    double lineHeight = 0;
    Extent width;
    /// One run, cut at `width`, rather than lines that wrap at it.
    bool single = false;
    bool ellipsis = false;
    bool operator==(const Shaping&) const = default;
  };

  std::string value_;
  std::vector<Run> texts_;
  std::optional<Shaping> shaping_;
  gui::Size measured_;
};

}  // namespace tovimar::ruz::ui
