#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/core/Result.h"
#include "engine/core/Value.h"
#include "engine/data/Xml.h"
#include "engine/gui/Geometry.h"

namespace tovimar::ruz::ui {

/// Pixels, or a whole percentage of the screen's side.
struct ScreenLength {
  ScreenLength(double pixels = 0) : amount(pixels) {}
  static ScreenLength Percent(int percentage);

  double Resolve(double screenSide) const;
  bool operator==(const ScreenLength&) const = default;

  double amount;
  bool isPercentage = false;
};

/// Nothing, a text, or a node that is parsed already.
using TemplateSource = std::variant<std::monostate, std::string, std::shared_ptr<const xml::Node>>;

/// What a window shows, and where.
struct WindowParams {
  /// The template's markup; wins over `url`.
  TemplateSource tpl;
  /// The template's resource path.
  TemplateSource url;
  /// The record that becomes the window's globals.
  Value G;
  /// The whole screen's when absent.
  std::optional<ScreenLength> width;
  std::optional<ScreenLength> height;
  /// Added to the aligned position, also at the right and bottom edges.
  ScreenLength x;
  ScreenLength y;
  /// "_lt", "_lb", "_rt", "_rb", "_ctt" or "_mt", "_ctb" or "_mb", "_ctl" or "_ml", "_ctr" or
  /// "_mr"; anything else centres the window.
  std::string alignment;
  bool draggable = true;
  /// Esc closes the window: a page with a way out of its own, which Esc takes instead of the menu.
  bool enableEscKey = false;
  std::optional<int> zorder;
  bool is3DUI = false;
  std::optional<std::string> domain;
  /// The factors by which the window shows its template on a screen of that size, each axis on its
  /// own: the width and height above are lengths of the template, and its rectangle on the screen
  /// is that much larger or smaller. Asked again when the screen changes.
  std::function<gui::Size(gui::Size screen)> scaling;

  /// From a record with the same field names. Fails for a length that is neither a number nor
  /// digits followed by "%".
  static Result<WindowParams> FromValue(const Value& record);

  /// Empty unless `url` is a text.
  std::string GetUrl() const;
  /// Of the session and local storage.
  std::string GetDomain() const { return domain.value_or(GetUrl()); }
  /// On the screen, with the factors of `scaling`.
  gui::Rect PlaceOn(gui::Size screen) const;
};

}  // namespace tovimar::ruz::ui
