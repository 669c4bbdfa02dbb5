/*
 * Turns SVG path data into a flat list of segments, Bezier curves and arc texts, and keeps a small
 * set of ready outlines in the same notation. A document goes through the XML reader to its first
 * `svg` element, and the `d` of each `path` child is cut at its command letters. Each piece
 * becomes numbers, and the numbers are drawn in groups from a pen that carries the position, the
 * subpath's start and the last control point from one command to the next. A group that leaves the
 * range of a double is taken back whole, so the items hold finite coordinates. The ready outlines
 * go the other way: they are wrapped into a document that this parser can read.
 */
#include "Mod/ZazOvu2/Svg/SvgParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include <fmt/format.h>
#include <pugixml.hpp>

#include "engine/fs/Files.h"

namespace tovimar::zazovu2 {
namespace {

constexpr std::string_view kCommands = "MmLlHhVvCcSsQqTtAaZz";

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

/// A number is an optional minus sign or point and then a run without blanks, commas or minus
/// signs, so "10-5" is two numbers. A run that does not read whole counts as far as it reads; one
/// beyond the range of a double, or "inf", is no number.
std::vector<double> Numbers(std::string_view text) {
  std::vector<double> numbers;
  std::size_t at = 0;
  while (at < text.size()) {
    if (IsSpace(text[at]) || text[at] == ',') {
      ++at;
      continue;
    }
    const std::size_t start = at;
    // The first sign is stepped over here because the loop below stops at a minus; without this a
    // piece starting with one would be empty and `at` would never move on.
    if (text[at] == '-' || text[at] == '.') ++at;
    while (at < text.size() && !IsSpace(text[at]) && text[at] != ',' && text[at] != '-') ++at;
    // A sign or point with nothing behind it is dropped, so "--5" gives just -5.
    if (at == start + 1 && (text[start] == '-' || text[start] == '.')) continue;
    const std::string piece(text.substr(start, at - start));
    char* end = nullptr;
    const double number = std::strtod(piece.c_str(), &end);
    // `end` still at the start means that nothing was read; the finite test drops overflow, "inf"
    // and "nan".
    if (end != piece.c_str() && std::isfinite(number)) numbers.push_back(number);
  }
  return numbers;
}

// How many numbers one drawing of the command takes. Setting bit 0x20 makes an ASCII letter lower
// case, so both forms share a case; `z` takes none and gets 0.
std::size_t GroupSize(char command) {
  switch (command | 0x20) {
    case 'm':
    case 'l':
    case 't':
      return 2;
    case 'h':
    case 'v':
      return 1;
    case 'c':
      return 6;
    case 's':
    case 'q':
      return 4;
    case 'a':
      return 7;
    default:
      return 0;
  }
}

// The state between commands: where `z` returns to, where the pen is, and the last control point
// for smooth curves. `previous` starts at 0, which matches no curve family, so a smooth curve that
// comes first starts from the pen.
struct Pen {
  double startX = 0, startY = 0, x = 0, y = 0, controlX = 0, controlY = 0;
  char previous = 0;

  bool IsFinite() const {
    return std::isfinite(startX) && std::isfinite(startY) && std::isfinite(x) && std::isfinite(y) &&
           std::isfinite(controlX) && std::isfinite(controlY);
  }
};

// Leaves `code` out; an arc's end point is checked through the pen, which moves there.
bool IsFinite(const SvgItem& item) {
  const auto finite = [](double x, double y) { return std::isfinite(x) && std::isfinite(y); };
  return finite(item.fromX, item.fromY) && finite(item.toX, item.toY) &&
         std::ranges::all_of(item.poles,
                             [&](const auto& pole) { return finite(pole.first, pole.second); });
}

void Line(SvgItems& items, Pen& pen, double x, double y) {
  // The item has to be stored before the pen moves, as the pen's old place is its start.
  items.push_back(
      {.type = SvgItem::Type::Line, .fromX = pen.x, .fromY = pen.y, .toX = x, .toY = y});
  pen.x = x;
  pen.y = y;
}

/// The first control point of a smooth curve: the mirror of the last one when the command before
/// was a curve of the same family (`a` or `b`), else the pen.
std::pair<double, double> ReflectedControl(const Pen& pen, char a, char b) {
  const char before = static_cast<char>(pen.previous | 0x20);
  if (before != a && before != b) return {pen.x, pen.y};
  // With the pen at (10,0) and the last control point at (8,3) this gives (12,-3).
  return {2 * pen.x - pen.controlX, 2 * pen.y - pen.controlY};
}

/// One group of a command's numbers, drawn from the pen; `ox` and `oy` are where relative numbers
/// count from.
void DrawGroup(char kind, bool first, const double* v, double ox, double oy, SvgItems& items,
               Pen& pen) {
  switch (kind) {
    case 'm':
      // Only the first pair moves the pen and sets the subpath's start; further pairs are lines.
      // From the origin, "m10,10 5,0" starts at (10,10) and draws a line to (15,10).
      if (first) {
        pen.x = pen.startX = ox + v[0];
        pen.y = pen.startY = oy + v[1];
      } else {
        Line(items, pen, ox + v[0], oy + v[1]);
      }
      break;
    case 'l':
      Line(items, pen, ox + v[0], oy + v[1]);
      break;
    case 'h':
      Line(items, pen, ox + v[0], pen.y);
      break;
    case 'v':
      Line(items, pen, pen.x, oy + v[0]);
      break;
    case 'c':
    case 's': {
      const bool smooth = kind == 's';
      const auto [x1, y1] =
          smooth ? ReflectedControl(pen, 'c', 's') : std::pair(ox + v[0], oy + v[1]);
      // A smooth cubic has no first control point among its numbers, so its second one is at the
      // front instead of two places on.
      const double* rest = smooth ? v : v + 2;
      const double x2 = ox + rest[0], y2 = oy + rest[1], x = ox + rest[2], y = oy + rest[3];
      SvgParser::PushBezierCurveNode(items, {{pen.x, pen.y}, {x1, y1}, {x2, y2}, {x, y}});
      pen.x = x, pen.y = y, pen.controlX = x2, pen.controlY = y2;
      break;
    }
    case 'q':
    case 't': {
      const bool smooth = kind == 't';
      const auto [x1, y1] =
          smooth ? ReflectedControl(pen, 'q', 't') : std::pair(ox + v[0], oy + v[1]);
      // From the origin, "q5,5 10,0 t10,0" first ends at (10,0) with control (5,5); `t` then
      // mirrors that to (15,-5) and ends at (20,0). The mirrored point is kept, so a further `t`
      // mirrors it in turn.
      const double* end = smooth ? v : v + 2;
      const double x = ox + end[0], y = oy + end[1];
      items.push_back(
          {.type = SvgItem::Type::BezierCurve, .poles = {{pen.x, pen.y}, {x1, y1}, {x, y}}});
      pen.x = x, pen.y = y, pen.controlX = x1, pen.controlY = y1;
      break;
    }
    case 'a': {
      const double x = ox + v[5], y = oy + v[6];
      // The end point is written in absolute coordinates even for a relative arc: from (10,10),
      // "a25,25 0 0 1 50,0" ends in 60.000000,10.000000. The pen moves there, so what follows
      // joins on.
      SvgParser::PushCode(items, fmt::format("svgarc({:f},{:f},{:f},{:f},{:f},{:f},{:f});\n", v[0],
                                             v[1], v[2], v[3], v[4], x, y));
      pen.x = x, pen.y = y;
      break;
    }
    default:
      break;
  }
}

void RunCommand(char command, const std::vector<double>& n, SvgItems& items, Pen& pen) {
  // In ASCII the small letters come after the capitals, and a small letter means relative numbers.
  const bool relative = command >= 'a';
  const char kind = static_cast<char>(command | 0x20);
  const std::size_t size = GroupSize(command);
  // Closing draws a line even when the pen is already at the start, which then has no length.
  if (kind == 'z') {
    Line(items, pen, pen.startX, pen.startY);
  }
  // Numbers that do not fill a group are left out: "L1,2 3" draws one line. The test of `size`
  // keeps `z` from looping for ever on steps of 0.
  for (std::size_t g = 0; size > 0 && g + size <= n.size(); g += size) {
    // Relative steps and reflections can leave the range of a double though every number is in
    // it; such a group draws nothing and leaves the pen where it was.
    const Pen before = pen;
    // A count and not an iterator, since adding items may move the vector's storage.
    const std::size_t drawn = items.size();
    // The base is copied from the pen before the group, so it stays put while the pen moves, and
    // the next group counts from the new place.
    DrawGroup(kind, g == 0, &n[g], relative ? pen.x : 0, relative ? pen.y : 0, items, pen);
    const auto added = items.begin() + static_cast<std::ptrdiff_t>(drawn);
    if (!pen.IsFinite() || !std::all_of(added, items.end(), IsFinite)) {
      items.erase(added, items.end());
      pen = before;
      continue;
    }
    // Within a run of groups, each counts as the command again.
    pen.previous = command;
  }
  pen.previous = command;
  // Keeps the mirror harmless after a curve command without numbers: in "L10,0 C S20,5 30,0" the
  // control point is still (10,0), so `S` starts from the pen.
  if (kind != 'c' && kind != 's' && kind != 'q' && kind != 't') {
    pen.controlX = pen.x;
    pen.controlY = pen.y;
  }
}

const pugi::xml_node FirstSvg(const pugi::xml_node& top) {
  // Document order, as a loop.
  for (pugi::xml_node node = top.first_child(); node;) {
    // The name is compared as written, so one with a prefix such as "svg:svg" does not match.
    if (node.type() == pugi::node_element && std::string_view(node.name()) == "svg") return node;
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && !node.next_sibling()) node = node.parent();
    // The climb ends at an empty node once it passes the document; meeting `top` itself ends it
    // too, so the search stays below `top`.
    if (!node || node == top) break;
    node = node.next_sibling();
  }
  return {};
}

}  // namespace

void SvgParser::ParsePathData(std::string_view data, SvgItems& items) {
  // Each path gets a new pen at the origin, so a relative first move counts from there.
  Pen pen;
  // Text before the first command letter is ignored.
  std::size_t at = data.find_first_of(kCommands);
  while (at != std::string_view::npos) {
    const char command = data[at];
    const std::size_t next = data.find_first_of(kCommands, at + 1);
    const std::string_view arguments = data.substr(
        at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1);
    RunCommand(command, Numbers(arguments), items, pen);
    at = next;
  }
}

void SvgParser::ParseFile(const std::string& fileName) {
  if (fileName.empty()) return;
  // An empty name or a file without text leaves an earlier result as it was.
  const auto text = fs::ReadFile(fileName, kMaxBytes);
  if (text) ParseString(*text);
}

void SvgParser::ParseString(std::string_view content) {
  // Checked here as well, because a caller may pass text that did not come through ParseFile.
  if (content.size() > kMaxBytes) return;
  pugi::xml_document document;
  if (!document.load_buffer(content.data(), content.size())) return;
  ParseXmlDoc(document);
}

void SvgParser::ParseXmlDoc(const pugi::xml_node& document) {
  if (const pugi::xml_node svg = FirstSvg(document)) TagsCallbackSvg(svg, 0);
}

void SvgParser::TagsCallbackSvg(const pugi::xml_node& svg, int depth) {
  // Tested before the result is renewed, so an element nested too deep changes nothing.
  if (depth > kMaxDepth) return;
  // This also runs for a nested `svg`, whose paths replace those gathered before it; later paths
  // of the outer element are added to them.
  result_.emplace();
  for (const pugi::xml_node& child : svg.children()) {
    if (child.type() != pugi::node_element) continue;
    const std::string_view name = child.name();
    if (name == "path") {
      TagsCallbackPath(child);
    } else if (name == "svg") {
      TagsCallbackSvg(child, depth + 1);
    }
  }
}

void SvgParser::TagsCallbackPath(const pugi::xml_node& path) {
  // `result_` is set by then, as TagsCallbackSvg fills it before it looks at any child.
  if (const pugi::xml_attribute d = path.attribute("d")) ParsePathData(d.value(), *result_);
}

void SvgParser::PushLineNode(SvgItems& items, double fromX, double fromY, double toX, double toY) {
  items.push_back(
      {.type = SvgItem::Type::Line, .fromX = fromX, .fromY = fromY, .toX = toX, .toY = toY});
}

void SvgParser::PushBezierCurveNode(SvgItems& items, std::vector<std::pair<double, double>> poles) {
  items.push_back({.type = SvgItem::Type::BezierCurve, .poles = std::move(poles)});
}

void SvgParser::PushCode(SvgItems& items, std::string code) {
  items.push_back({.type = SvgItem::Type::Unknown, .code = std::move(code)});
}

std::string SvgParser::Dump() const {
  std::string text = "=========SvgParser:Dump\n";
  // Without a result the loop has nothing to run over and only the heading is given.
  for (const SvgItem& item : result_.value_or(SvgItems())) {
    switch (item.type) {
      case SvgItem::Type::Line:
        text += "line " + std::to_string(item.fromX) + "," + std::to_string(item.fromY) + " " +
                std::to_string(item.toX) + "," + std::to_string(item.toY) + "\n";
        break;
      case SvgItem::Type::BezierCurve:
        text += "bezier_curve";
        for (const auto& [x, y] : item.poles)
          text += " " + std::to_string(x) + "," + std::to_string(y);
        text += "\n";
        break;
      case SvgItem::Type::Unknown:
        // No line end is added, since an arc's text brings its own.
        text += "unknown " + item.code;
        break;
    }
  }
  return text;
}

namespace SvgPathLibs {
namespace {

using Library = std::map<std::string, std::string, std::less<>>;

// Built on the first call and shared from then on; `std::less<>` allows a search by string view
// without making a string. The outlines use relative commands, and a move after `z` counts from
// the closed subpath's start: in "frame" the hole begins at (10,10) plus (60,60), which is
// (70,70), and runs the opposite way round to the outer edge.
const std::map<std::string, Library, std::less<>>& Libraries() {
  static const std::map<std::string, Library, std::less<>> libraries = {
      {"basic",
       {
           {"heart",
            "m150,280 c-40,-40 -140,-100 -140,-170 c0,-50 40,-90 85,-90 c25,0 45,15 55,35 "
            "c10,-20 30,-35 55,-35 c45,0 85,40 85,90 c0,70 -100,130 -140,170z"},
           {"frame", "m10,10 280,0 0,280 -280,0z m60,60 0,180 180,0 0,-180z"},
           {"donut",
            "m150,10 c77.32,0 140,62.68 140,140 c0,77.32 -62.68,140 -140,140 "
            "c-77.32,0 -140,-62.68 -140,-140 c0,-77.32 62.68,-140 140,-140z "
            "m0,80 c33.14,0 60,26.86 60,60 c0,33.14 -26.86,60 -60,60 c-33.14,0 -60,-26.86 -60,-60 "
            "c0,-33.14 26.86,-60 60,-60z"},
           {"triangle", "m150,20 129.9,225 -259.81,0z"},
           {"right_triangle", "m10,10 0,280 280,0z"},
           {"diamond", "m150,10 120,140 -120,140 -120,-140z"},
           {"pentagon", "m150,10 133.15,96.74 -50.86,156.52 -164.58,0 -50.86,-156.52z"},
           {"hexagon", "m290,150 -70,121.24 -140,0 -70,-121.24 70,-121.24 140,0z"},
           {"septagon1",
            "m150,10 109.46,52.71 27.03,118.44 -75.75,94.98 -121.49,0 -75.75,-94.98 "
            "27.03,-118.44z"},
           {"heptagon",
            "m150,290 -109.46,-52.71 -27.03,-118.44 75.75,-94.98 121.49,0 75.75,94.98 "
            "-27.03,118.44z"},
           {"decagon",
            "m150,10 82.29,26.74 50.86,70 0,86.52 -50.86,70 -82.29,26.74 -82.29,-26.74 -50.86,-70 "
            "0,-86.52 50.86,-70z"},
           {"dodecagon",
            "m150,10 70,18.76 51.24,51.24 18.76,70 -18.76,70 -51.24,51.24 -70,18.76 -70,-18.76 "
            "-51.24,-51.24 -18.76,-70 18.76,-70 51.24,-51.24z"},
           {"star_points_5",
            "m150,15 32.92,94.7 100.23,2.04 -79.89,60.57 29.03,95.96 -82.29,-57.26 -82.29,57.26 "
            "29.03,-95.96 -79.89,-60.57 100.23,-2.04z"},
           {"trapezoid", "m70,60 160,0 60,180 -280,0z"},
           {"page", "m40,10 160,0 60,60 0,220 -220,0z"},
           {"arrow_u_turn",
            "m40,290 l0,-150 c0,-60.75 49.25,-110 110,-110 c60.75,0 110,49.25 110,110 "
            "l0,60 40,0 -65,90 -65,-90 40,0 0,-60 c0,-27.6 -22.4,-60 -60,-60 "
            "c-27.6,0 -60,22.4 -60,60 l0,150z"},
       }},
  };
  return libraries;
}

}  // namespace

std::optional<std::string> GetSvgByName(std::string_view library, std::string_view name) {
  const auto found = Libraries().find(library);
  if (found == Libraries().end()) return std::nullopt;
  const auto shape = found->second.find(name);
  if (shape == found->second.end()) return std::nullopt;
  return GetSvgStr(shape->second);
}

std::string GetSvgStr(std::string_view pathData) {
  pugi::xml_document document;
  pugi::xml_node svg = document.append_child("svg");
  svg.append_attribute("xmlns") = "http://www.w3.org/2000/svg";
  // The path is a direct child of `svg`, the only place where the parser looks for one. The data
  // goes in unchecked.
  svg.append_child("path").append_attribute("d") = std::string(pathData).c_str();
  std::ostringstream text;
  document.save(text, "", pugi::format_raw | pugi::format_no_declaration);
  return text.str();
}

// The names come in the map's sorted order, and an unknown library gives an empty list.
std::vector<std::string> Names(std::string_view library) {
  std::vector<std::string> names;
  if (const auto found = Libraries().find(library); found != Libraries().end()) {
    for (const auto& [name, data] : found->second) names.push_back(name);
  }
  return names;
}

}  // namespace SvgPathLibs
}  // namespace tovimar::zazovu2
