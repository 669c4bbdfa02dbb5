#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pugi {
class xml_node;
}

namespace tovimar::zazovu2 {

/// One drawing item of SVG path data, in the SVG's own coordinates.
struct SvgItem {
  enum class Type { Line, BezierCurve, Unknown };
  Type type = Type::Line;
  double fromX = 0, fromY = 0, toX = 0, toY = 0;
  /// Four for a cubic curve, three for a quadratic one.
  std::vector<std::pair<double, double>> poles;
  /// An elliptical arc, as text; arcs are not drawn.
  std::string code;
};
using SvgItems = std::vector<SvgItem>;

/// Reads the `d` of the `path` elements of an SVG document into straight segments and Bezier
/// curves. Transforms and styles are not applied, and paths inside groups are passed over.
class SvgParser {
 public:
  static constexpr std::size_t kMaxBytes = 4 << 20;
  static constexpr int kMaxDepth = 64;

  void ParseFile(const std::string& fileName);
  void ParseString(std::string_view content);
  /// Nothing before a parse that found an `svg` element.
  const std::optional<SvgItems>& GetResult() const { return result_; }
  /// The items, one a line, for the debug output.
  std::string Dump() const;

  /// Appends the items of one path's data.
  static void ParsePathData(std::string_view data, SvgItems& items);
  static void PushLineNode(SvgItems& items, double fromX, double fromY, double toX, double toY);
  static void PushBezierCurveNode(SvgItems& items, std::vector<std::pair<double, double>> poles);
  static void PushCode(SvgItems& items, std::string code);

 private:
  void ParseXmlDoc(const pugi::xml_node& document);
  /// Starts a new result with the paths that are the element's children.
  void TagsCallbackSvg(const pugi::xml_node& svg, int depth);
  void TagsCallbackPath(const pugi::xml_node& path);

  std::optional<SvgItems> result_;
};

/// Named outlines, drawn for a box of about 300 by 300 with y down.
namespace SvgPathLibs {
/// An SVG document holding the shape's path, or nothing.
std::optional<std::string> GetSvgByName(std::string_view library, std::string_view name);
std::string GetSvgStr(std::string_view pathData);
std::vector<std::string> Names(std::string_view library);
}  // namespace SvgPathLibs

}  // namespace tovimar::zazovu2
