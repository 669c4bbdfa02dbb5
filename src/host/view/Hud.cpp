/*
 * Gathers what the heads-up display shows into a Hud value and paints it from that value. Capture
 * reads the world, the inventory, the selection and the windows; Paint and PaintKeyHelp then draw
 * what was captured, and SlotAt answers presses from the same rectangles. Labels are projected and
 * sorted by depth at capture, while the item bar and the tags are measured again at each paint.
 * The key help is placed last, since its place depends on the item bar and on the windows that
 * stand open.
 */
#include "host/view/Hud.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <span>

#include "engine/gui/Painter.h"
#include "engine/gui/Screen.h"
#include "engine/scene/Mesh.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockEntity.h"
#include "host/blocks/BlockTypes.h"
#include "host/core/Filters.h"
#include "host/core/GameMode.h"
#include "host/core/Translation.h"
#include "host/entities/EntityManager.h"
#include "host/items/Inventory.h"
#include "host/view/SelectionManager.h"
#include "host/view/WorldView.h"

namespace tovimar::host {
namespace {

using gui::Color;
using gui::Point;
using gui::Rect;

constexpr Color kPanel = Color::Rgb(0x111827, 150);
constexpr Color kMuted = Color::Rgb(0xCBD5E1);
const gui::Font kBadgeFont{.size = 11, .bold = true};
constexpr double kMargin = 14;
constexpr double kSlotSize = 46;
constexpr double kSlotGap = 6;
/// The name of what is in hand stands this far above the item bar.
constexpr double kNameAboveBar = 6;
constexpr int kHandFontSize = 12;
// In blocks.
constexpr double kNameRange = 48;
constexpr double kSignRange = 20;

// Both texts go through L where they are measured and where they are drawn, so the panel fits the
// language shown.
struct Tip {
  const char* keys;
  const char* action;
};

constexpr std::array<Tip, 5> kMovingTips = {{{"W A S D", "行走"},
                                             {"空格 / F / X", "跳跃 / 飞行 / 下降"},
                                             {"右键拖动 / 滚轮", "转动 / 缩放视角"},
                                             {"Esc / 斜杠", "菜单 / 命令"},
                                             {"F1 / F5", "提示 / 第一人称"}}};
constexpr std::array<Tip, 6> kBuildingTips = {{{"右键 / 左键", "放置 / 删除方块"},
                                               {"1-9 / E", "选择颜色 / 更多方块"},
                                               {"Ctrl+左键", "框选方块"},
                                               {"Ctrl+C / Ctrl+V", "复制 / 粘贴选中的方块"},
                                               {"Ctrl+D / Del", "取消选择 / 删除选中的方块"},
                                               {"Ctrl+Z / Ctrl+S", "撤销 / 保存"}}};

std::vector<HeadOnLine> SignLines(const BlockEntity& sign) {
  constexpr std::size_t kMostLines = 4;
  std::vector<HeadOnLine> lines;
  for (std::string& line : text::Words(sign.GetCommand(), "\r\n")) {
    if (lines.size() < kMostLines) lines.push_back({std::move(line), Color::Rgb(0xFFF3D6)});
  }
  return lines;
}

std::vector<Hud::Label> CaptureLabels(const scene::Camera& camera, scene::Viewport size) {
  // Sorted with the greatest depth first, so that painting in this order puts near labels over far
  // ones.
  std::multimap<double, Hud::Label, std::greater<>> byDepth;
  // Adds a label for a place in the world, if it is in range and in view. The lines come as a
  // function so that they are made only for places that pass both tests.
  const auto add = [&](const math::Vec3& place, double range, const auto& lines, double lift) {
    if (glm::distance(place, camera.eye) > range) return;
    const auto point = camera.Project(place, size);
    if (!point || point->depth < 1) return;
    Hud::Label label{{std::round(point->x), std::round(point->y - lift)}, lines()};
    if (label.lines.empty()) return;
    // The nearest is drawn last; a line asked in front goes after all of them.
    const bool inFront = std::ranges::any_of(label.lines, &HeadOnLine::inFront);
    // Depths under 1 were turned away above, so the key 0 sorts behind all the others.
    byDepth.emplace(inFront ? 0.0 : point->depth, std::move(label));
  };
  for (const auto& entity : Use<EntityManager>().GetEntities()) {
    if (!entity->IsVisible()) continue;
    math::Vec3 overhead = entity->GetPosition();
    overhead.y = entity->GetBounds().max.y + 0.2;
    add(
        overhead, kNameRange, [&] { return entity->GetHeadOnLines(); }, entity->GetHeadOnLift());
  }
  for (const auto& entry : Use<BlockEngine>().GetBlockEntities()) {
    if (!entry.second->IsSign()) continue;
    add(
        BottomOf(entry.first) + math::kAxisY, kSignRange, [&] { return SignLines(*entry.second); },
        0);
  }

  std::vector<Hud::Label> labels;
  for (auto& [depth, label] : byDepth) labels.push_back(std::move(label));
  return labels;
}

Hud::Slot CaptureSlot(const ItemStack& stack) {
  const BlockType* type = Use<BlockTypes>().Get(stack.id);
  if (!type) return {};
  // A type that takes its colour from the block data has no name here, so no tag appears above the
  // bar for it.
  Hud::Slot slot{type->GetBlockColorByData(stack.blockData), type->colorData ? "" : type->text};
  const Item* item = Use<ItemClient>().GetItem(stack.id);
  if (item && item->IsOwnerDrawIcon()) slot.ownerDrawn = stack;
  return slot;
}

std::string CaptureStatus() {
  const auto& player = Use<EntityManager>().GetPlayer();
  if (!player) return "";
  const BlockPos pos = player->GetBlockPos();
  const std::string place = fmt::format("{} {} {}", pos.x, pos.y, pos.z);
  const std::size_t selected = Use<SelectionManager>().CountSelected();
  // At 10, 5, -2 with nothing selected this is "10 5 -2"; with a selection the count comes first,
  // then four spaces.
  return selected == 0 ? place : L("已选择 {} 个方块", selected) + "    " + place;
}

/// The right edge for the status: left of every window shown over the bottom right corner of the
/// screen that is narrower than the screen, a window over the whole of it hiding the status anyway.
double StatusRight(gui::Size size) {
  double right = size.width - kMargin;
  auto* screen = FindModule<gui::Screen>();
  if (!screen) return right;
  const auto& windows = screen->Root().Children();
  // Each pass moves left of one window; a window that it passes once is left behind.
  for (std::size_t pass = 0; pass < windows.size(); ++pass) {
    // A point just inside the place where the status would end. On a 1280 by 720 screen it is
    // 1265, 700; a window there with its left edge at 1000 moves the right edge to 986, and the
    // next pass tests 985.
    const Point corner{right - 1, size.height - kMargin - 6};
    const auto over = std::ranges::find_if(windows, [&](const auto& window) {
      const Rect bounds = window->ScreenRect();
      return window->IsShown() && bounds.width < size.width && bounds.Contains(corner);
    });
    if (over == windows.end()) break;
    right = (*over)->ScreenRect().x - kMargin;
  }
  return right;
}

Rect BarRect(const Hud& hud) {
  const double width = static_cast<double>(hud.slots.size()) * (kSlotSize + kSlotGap) + kSlotGap;
  const double height = kSlotSize + 2 * kSlotGap;
  return {std::round((hud.size.width - width) / 2), hud.size.height - height - kMargin, width,
          height};
}

// Painting and SlotAt share this, so a press lands on the slot that is seen.
Rect SlotRect(const Hud& hud, std::size_t index) {
  const Rect bar = BarRect(hud);
  return {bar.x + kSlotGap + static_cast<double>(index) * (kSlotSize + kSlotGap), bar.y + kSlotGap,
          kSlotSize, kSlotSize};
}

void PaintPanel(gui::Painter& painter, const Rect& rect, double radius) {
  painter.SetPen(kPanel);
  painter.FillRoundedRect(rect, radius);
}

void PaintBadge(gui::Painter& painter, std::string_view badge, const Rect& rect) {
  painter.SetPen(Color::Rgb(0xFFD43B));
  painter.FillRoundedRect(rect, 6);
  painter.SetFont(kBadgeFont);
  painter.SetPen(Color::Rgb(0x422006));
  painter.DrawCenteredText(rect, badge);
}

/// The panel under a text: dark, unless the text is too dark itself to stand out on it.
Color PanelUnder(Color text) {
  constexpr double kDarkest = 0.35;
  // Undoes the sRGB curve, because the weights below apply to linear light.
  const auto linear = [](std::uint8_t channel) {
    const double value = channel / 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
  };
  // Pure red comes to 0.2126 and gets the light panel; pure green comes to 0.7152 and keeps the
  // dark one.
  const double luminance =
      0.2126 * linear(text.r) + 0.7152 * linear(text.g) + 0.0722 * linear(text.b);
  return luminance < kDarkest ? Color::Rgb(0xFFFFFF, 235) : kPanel;
}

double TagHeight(int fontSize) {
  return std::ceil(gui::Font{.size = fontSize, .bold = true}.LineBoxHeight()) + 3;
}

/// One line on a small panel that ends at `bottom`; gives the panel's top.
double PaintTag(gui::Painter& painter, const HeadOnLine& line, double centre, double bottom) {
  constexpr double kWidest = 360;
  const gui::Font font{.size = line.fontSize, .bold = true};
  const std::string_view shown = gui::FitText(line.text, font, kWidest);
  const std::string_view badge = gui::FitText(line.badge, kBadgeFont, kWidest / 3);
  const double badgeWidth = badge.empty() ? 0 : std::ceil(gui::TextWidth(badge, kBadgeFont)) + 10;
  const double width = std::ceil(gui::TextWidth(shown, font)) + 14;
  const double height = TagHeight(line.fontSize);
  // Centres the badge and the text together. With a text panel of 100 and a badge of 30, the text
  // starts 35 left of the centre and the badge 65 left, and the text ends 65 right of it. A given
  // `left` places the text's panel, and the badge then hangs out to its left.
  const double x = line.left ? centre + *line.left : centre - (width - badgeWidth) / 2;
  const Rect rect{std::round(x), bottom - height, width, height};
  // An empty row only keeps its place.
  if (shown.empty() && badge.empty()) return rect.y - 2;
  if (!badge.empty())
    PaintBadge(painter, badge, {rect.x - badgeWidth, rect.y, badgeWidth - 2, height});
  painter.SetPen(PanelUnder(line.color));
  painter.FillRoundedRect(rect, 6);
  painter.SetFont(font);
  if (line.shadow) {
    painter.SetPen(Color::Rgb(0x2B2B2B));
    painter.DrawCenteredText({rect.x + 2, rect.y + 2, width, height}, shown);
  }
  painter.SetPen(line.color);
  painter.DrawCenteredText(rect, shown);
  // Two pixels of space, so the result can serve as the bottom of the tag above.
  return rect.y - 2;
}

}  // namespace

// How far up from the bottom of the screen the item bar and the name tag reach: 78 pixels and the
// tag's height.
double ItemBarReach() {
  return kMargin + kSlotSize + 2 * kSlotGap + kNameAboveBar + TagHeight(kHandFontSize);
}

void PaintBlockIcon(gui::Painter& painter, Point centre, scene::Rgb colour) {
  constexpr double kRadius = 17;
  // Corner 0 is the top of a hexagon and the numbers run clockwise, 60 degrees apart.
  const auto corner = [&](int index) {
    const double angle = index * math::kPi / 3;
    return centre + Point{std::sin(angle) * kRadius, -std::cos(angle) * kRadius};
  };
  constexpr std::array kShades = {1.0F, 0.68F, 0.84F};
  for (int face = 0; face < 3; ++face) {
    // Each face is a rhombus between the centre and three neighbouring corners, drawn as two
    // triangles. Face 0 takes corners -1, 0 and 1 and is the top, face 1 takes 1, 2 and 3 on the
    // right, face 2 takes 3, 4 and 5 on the left.
    const int middle = 2 * face;
    painter.SetPen(Color::Rgb(scene::Scale(colour, kShades[face])));
    painter.FillTriangles(std::array{centre, corner(middle - 1), corner(middle), centre,
                                     corner(middle), corner(middle + 1)});
  }
}

namespace {

void PaintSlotIcon(gui::Painter& painter, const Rect& slot, const Hud::Slot& shown) {
  // An item that draws its own icon is looked up again at painting; if it is not found, the
  // coloured cube is drawn, or nothing without a colour.
  const Item* item = shown.ownerDrawn ? Use<ItemClient>().GetItem(shown.ownerDrawn->id) : nullptr;
  if (!item) {
    if (shown.colour) PaintBlockIcon(painter, slot.Center() + Point{1, 1}, *shown.colour);
    return;
  }
  // The item draws from its own origin and cannot reach beyond the slot. Restore must follow, or
  // the shift and the clip would stay for the next slot.
  painter.Save();
  painter.Clip(slot);
  painter.Translate(slot.Position());
  item->DrawIcon(painter, slot.width, slot.height, &*shown.ownerDrawn);
  painter.Restore();
}

// Needs at least one slot and a `handIndex` within them; Paint calls it only when there are slots.
void PaintItemBar(gui::Painter& painter, const Hud& hud) {
  const Rect bar = BarRect(hud);
  PaintPanel(painter, bar, 12);
  painter.SetFont({.size = 10});
  for (std::size_t i = 0; i < hud.slots.size(); ++i) {
    const Rect slot = SlotRect(hud, i);
    painter.SetPen(Color::Rgb(0xFFFFFF, i == hud.handIndex ? 70 : 26));
    painter.FillRoundedRect(slot, 8);
    PaintSlotIcon(painter, slot, hud.slots[i]);
    painter.SetFont({.size = 10});
    painter.SetPen(kMuted);
    painter.DrawText(slot.Position() + Point{4, 1}, std::to_string(i + 1));
  }
  painter.SetPen(gui::kWhite, 2);
  painter.StrokeRoundedRect(SlotRect(hud, hud.handIndex).Grown(1), 9);
  if (const std::string& name = hud.slots[hud.handIndex].name; !name.empty()) {
    PaintTag(painter, {name, gui::kWhite, kHandFontSize}, bar.Center().x, bar.y - kNameAboveBar);
  }
}

// TipsPanel and PaintTips both take their rows from here, so the measured panel holds the rows
// drawn: 5 of them, or 11 with the building tips on top.
std::vector<Tip> TipsOf(const Hud& hud) {
  std::vector<Tip> tips(kMovingTips.begin(), kMovingTips.end());
  if (hud.building) tips.insert(tips.begin(), kBuildingTips.begin(), kBuildingTips.end());
  return tips;
}

constexpr double kTipLine = 20;
constexpr double kTipPadding = 12;
const gui::Font kTipKeysFont{.size = 12, .bold = true};
const gui::Font kTipActionFont{.size = 12};

double TipKeysWidth(const std::vector<Tip>& tips) {
  double width = 0;
  for (const Tip& tip : tips) {
    width = std::max(width, std::ceil(gui::TextWidth(L(tip.keys), kTipKeysFont)) + kTipPadding);
  }
  return width;
}

/// In the bottom-left corner, and above the item bar where they would meet.
Rect TipsPanel(const Hud& hud) {
  const std::vector<Tip> tips = TipsOf(hud);
  double actionWidth = 0;
  for (const Tip& tip : tips) {
    actionWidth = std::max(actionWidth, std::ceil(gui::TextWidth(L(tip.action), kTipActionFont)));
  }
  // Eleven rows give 11 * 20 + 24 - 4 = 240 pixels, five give 120.
  const double height = static_cast<double>(tips.size()) * kTipLine + 2 * kTipPadding - 4;
  Rect panel{kMargin, hud.size.height - kMargin - height,
             TipKeysWidth(tips) + actionWidth + 2 * kTipPadding, height};
  if (const Rect bar = BarRect(hud); !hud.slots.empty() && panel.Right() > bar.x) {
    panel.y -= bar.height + kSlotGap;
  }
  return panel;
}

/// The top of the highest window over a part of `panel`, if any: a mod's own bar or log along the
/// bottom of the screen would hide the help.
std::optional<double> TopOfWindowsOver(const Rect& panel) {
  constexpr int kSteps = 4;
  // PlaceTips comes this far only when there is a screen, so the pointer is not tested.
  gui::Screen& screen = *FindModule<gui::Screen>();
  std::optional<double> top;
  // Looks at a grid of 25 points, the panel's edges included. Each hit is traced to the top-level
  // window that encloses it, and the least y wins.
  for (int column = 0; column <= kSteps; ++column) {
    for (int row = 0; row <= kSteps; ++row) {
      const Point at{panel.x + panel.width * column / kSteps,
                     panel.y + panel.height * row / kSteps};
      const auto hit = screen.ContainerAt(at);
      if (!hit) continue;
      for (const auto& window : screen.Root().Children()) {
        if (!window->Encloses(*hit)) continue;
        const double windowTop = window->ScreenRect().y;
        top = top ? std::min(*top, windowTop) : windowTop;
      }
    }
  }
  return top;
}

/// The panel lifted above each window that would hide it, if the screen has room for that.
std::optional<Rect> Lifted(Rect panel) {
  constexpr int kMostLifts = 8;
  for (int lift = 0; lift < kMostLifts; ++lift) {
    const std::optional<double> top = TopOfWindowsOver(panel);
    if (!top) return panel;
    // A window whose top is at 600 puts a panel 240 high at 354. The new place may lie under
    // another window, hence the next round.
    panel.y = *top - kSlotGap - panel.height;
    if (panel.y < kMargin) break;
  }
  return std::nullopt;
}

/// Whether a window above the help's own layer, such as a page over the world, hides a part of
/// `panel`.
bool HiddenFromAbove(const Rect& panel) {
  constexpr int kSteps = 4;
  gui::Screen& screen = *FindModule<gui::Screen>();
  const auto& windows = screen.Root().Children();
  // Later children lie above earlier ones, so the windows after the help's layer are those that
  // can cover it.
  const auto layer = std::ranges::find_if(
      windows, [](const auto& window) { return window->Name() == WorldView::kKeyHelpLayer; });
  if (layer == windows.end()) return false;
  for (int column = 0; column <= kSteps; ++column) {
    for (int row = 0; row <= kSteps; ++row) {
      const auto hit = screen.ContainerAt(
          {panel.x + panel.width * column / kSteps, panel.y + panel.height * row / kSteps});
      if (hit && std::any_of(std::next(layer), windows.end(),
                             [&](const auto& window) { return window->Encloses(*hit); })) {
        return true;
      }
    }
  }
  return false;
}

/// Where the help stands clear of the windows: from its corner, lifted above each that would hide
/// it, as long as the screen has room; where the windows along the left leave none, so from a
/// place further right along the bottom; else in its corner, unless a page over the world hides
/// it there in part: then it waits, unseen, for the room that the page leaves when it closes.
std::optional<Rect> PlaceTips(const Hud& hud) {
  const Rect corner = TipsPanel(hud);
  const gui::Screen* screen = FindModule<gui::Screen>();
  if (!screen) return corner;
  // Half a width at a time: a corner panel 300 wide on a 1280 wide screen is tried at 14, 164, 314
  // and so on up to 914.
  const double step = corner.width / 2;
  for (Rect panel = corner; panel.Right() <= screen->GetSize().width - kMargin; panel.x += step) {
    if (const std::optional<Rect> free = Lifted(panel)) return *free;
  }
  if (HiddenFromAbove(corner)) return std::nullopt;
  return corner;
}

void PaintTips(gui::Painter& painter, const Hud& hud, const Rect& panel) {
  const std::vector<Tip> tips = TipsOf(hud);
  const double keysWidth = TipKeysWidth(tips);
  PaintPanel(painter, panel, 12);
  Point at = panel.Position() + Point{kTipPadding, kTipPadding};
  for (const Tip& tip : tips) {
    painter.SetFont(kTipKeysFont);
    painter.SetPen(gui::kWhite);
    painter.DrawText(at, L(tip.keys));
    painter.SetFont(kTipActionFont);
    painter.SetPen(kMuted);
    painter.DrawText(at + Point{keysWidth, 0}, L(tip.action));
    at.y += kTipLine;
  }
}

}  // namespace

Hud Hud::Capture(const scene::Camera& camera, scene::Viewport size, bool withTips) {
  Hud hud{.size = {static_cast<double>(size.width), static_cast<double>(size.height)},
          .labels = CaptureLabels(camera, size),
          .status = CaptureStatus(),
          .statusRight =
              StatusRight({static_cast<double>(size.width), static_cast<double>(size.height)})};
  // Also where a mod's own bar stands for the item bar.
  hud.building = Use<GameMode>().IsEditor();
  // The filter is asked in the editor mode alone; a false answer leaves `slots` empty, and then
  // there is no bar, no name tag and no slot to press.
  if (hud.building && ApplyFilters("QuickSelectBar.ShowPage", {true}).IsTruthy()) {
    const Inventory& inventory = Use<Inventory>();
    for (const ItemStack& stack : inventory.slots) hud.slots.push_back(CaptureSlot(stack));
    hud.handIndex = inventory.handIndex;
  }
  // Comes after `building` and `slots` are set, because TipsPanel picks its rows by the one and
  // rises above the bar by the other.
  if (withTips) hud.tips = PlaceTips(hud);
  return hud;
}

void Hud::Paint(gui::Painter& painter) const {
  const auto saved = painter.Saved();
  for (const Label& label : labels) {
    double bottom = label.anchor.y;
    // From the last line up, because the anchor is the bottom of the whole label and each tag
    // gives the bottom of the one above.
    for (auto line = label.lines.rbegin(); line != label.lines.rend(); ++line) {
      bottom = PaintTag(painter, *line, label.anchor.x, bottom);
    }
  }
  if (!slots.empty()) PaintItemBar(painter, *this);
  if (!status.empty()) {
    const HeadOnLine line{status, kMuted, 12};
    const double width = gui::TextWidth(status, {.size = line.fontSize, .bold = true});
    // Zero stands for a Hud without a captured edge, which falls back to the margin.
    const double right = statusRight > 0 ? statusRight : size.width - kMargin;
    // PaintTag wants a centre. Half the text and half of the tag's 14 pixels of padding put its
    // right edge at `right`.
    PaintTag(painter, line, right - width / 2 - 7, size.height - kMargin);
  }
}

void Hud::PaintKeyHelp(gui::Painter& painter) const {
  if (tips) PaintTips(painter, *this, *tips);
}

std::vector<std::string> Hud::Texts() const {
  std::vector<std::string> texts;
  for (const Label& label : labels) {
    // Labels whose anchor is off the screen are left out, though a part of them may still show.
    if (!gui::Rect::At({}, size).Contains(label.anchor)) continue;
    for (const HeadOnLine& line : label.lines) texts.push_back(line.text);
  }
  if (!slots.empty()) texts.push_back(slots[handIndex].name);
  texts.push_back(status);
  std::erase(texts, "");
  return texts;
}

std::optional<std::size_t> Hud::SlotAt(gui::Point point) const {
  for (std::size_t i = 0; i < slots.size(); ++i) {
    // Growing each slot by half the gap makes neighbours meet, so a press between two slots still
    // finds one.
    if (SlotRect(*this, i).Grown(kSlotGap / 2).Contains(point)) return i;
  }
  return std::nullopt;
}

}  // namespace tovimar::host
