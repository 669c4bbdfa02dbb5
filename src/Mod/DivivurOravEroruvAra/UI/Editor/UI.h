#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"

/// What the UI designer's page script leaves to C++: the component text of a design, the design
/// text that keeps it, and reading a design back. The page keeps each element as a record with the
/// fields `id`, `text`, `textVarName`, `style`, `hoverStyle`, `attr`, `vbind`, `tagname`, `class`
/// and `isWindowItemData`; the design text holds those records as they are.
namespace tovimar::ruz::ui::editor {

/// The style names that style text is written for, in this order.
const std::vector<std::string>& StyleNameList();

/// "name:value;" for each listed name the map has, the later names first.
std::string StyleText(const Record& style);

/// What the component text takes of one designed element.
struct DesignedElement {
  std::string id;
  std::string text;
  /// Shows the page's variable of that name in place of `text`.
  std::string textVarName;
  std::string tagname;
  /// `class`: further classes after the id.
  std::string className;
  Record style;
  Record hoverStyle;
  Record attr;
  /// The attributes that are bound, by name, to the expressions of the page.
  Record vbind;

  /// From the page's record; what is missing is empty, and a number or a flag is written out.
  static DesignedElement From(const Value& record);
};

/// One designed element, with `left` and `top` in its style already set to its place. `rules`
/// collects its scoped style rule, in front of those collected before.
std::string ElementText(const DesignedElement& element, std::string& rules);

struct ComponentParts {
  /// The canvas's style, which the template takes.
  Record canvasStyle;
  /// The canvas's children that have records, in child order.
  std::vector<DesignedElement> children;
  /// The formatted code of the design's workspace.
  std::string code;
  std::string scriptCode;
  std::string scriptFileName;
  std::string cssCode;
};
/// The component file of a design. Attribute values and texts are XML-escaped.
std::string GenerateCode(const ComponentParts& parts);

/// The design text: {ListItemDataMap, LogicText} in table notation.
std::string SaveToText(const Value& listItemDataMap, std::string_view logicText);

struct LoadedDesign {
  Record listItemDataMap;
  std::string logicText;
  /// {id, text} of every record but the canvas, in the map's order.
  List elementList;
  /// The largest number in the ids, at least 1 (the canvas).
  std::int64_t counter = 1;
};
/// A text that does not parse is an empty design. Only "ID_1" is the canvas: a copy of it keeps
/// its flag but stays an element.
LoadedDesign LoadFromText(std::string_view text, const Value& freshCanvas);

/// The number formed by the first run of digits in an id, 0 without one.
std::int64_t IdNumber(std::string_view id);

/// The designer's operations for its page scripts, as the page global `UIEditor`.
Record ForScript();

}  // namespace tovimar::ruz::ui::editor
