#include "Mod/Lumiko/cellar/GUI/Home/LumikoQuickSelectBar.h"

#include <array>
#include <charconv>
#include <cmath>

#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/DirectionKeyboard.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/DirectionRocker.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/FeatKeyboard.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchControl.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/gui/Color.h"
#include "engine/gui/Screen.h"
#include "host/blocks/BlockPages.h"
#include "host/blocks/BlockTypes.h"
#include "host/core/GameMode.h"
#include "host/items/Inventory.h"
#include "host/ui/Page.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "LumikoQuickSelectBar";
constexpr double kDefaultDelay = 0.01;
/// How often the open bar looks whether the hand holds another slot, chosen by a key or the wheel.
constexpr auto kHandWatch = 100ms;
/// The layer of the HUD's groups, which the bar joins in the own home.
constexpr int kHudLayer = -1;

struct Sprite {
  const char* name;
  int left, top, width, height;
};

/// By number, from 1.
constexpr std::array<Sprite, 12> kIconData = {{
    {"background.png", 1, 1, 1572, 872},
    {"bagbtn.png", 1575, 377, 85, 127},
    {"bluebg.png", 1575, 120, 160, 99},
    {"blueitembg.png", 1731, 367, 132, 131},
    {"exit.png", 1865, 400, 68, 78},
    {"quickbarbg.png", 1, 875, 1523, 196},
    {"title.png", 1575, 1, 434, 117},
    {"whitebordbig.png", 1899, 120, 144, 144},
    {"whitebordsmall.png", 1877, 266, 132, 132},
    {"yellowbg.png", 1737, 120, 160, 99},
    {"yellowbord.png", 1575, 221, 154, 154},
    {"yellowitembg.png", 1731, 221, 144, 144},
}};

struct DivStyle {
  const char* name;
  std::vector<const char*> pieces;
  int background;
};

const std::vector<DivStyle>& StyleData() {
  static const std::vector<DivStyle> kStyles = {
      {"quickbarbg",
       {"position: relative;", "left: 0;", "top: 0;", "width: 1523;", "height: 196;"},
       6},
      {"bagbtn", {"position: relative;", "left: 49;", "top: 37;", "width: 85;", "height: 127;"}, 2},
      {"itemblueitembg", {"width: 132;", "height: 131;"}, 4},
      {"itemwhitebordsmall", {"width: 132;", "height: 132;"}, 9},
      {"itemyellowbord", {"width: 154;", "height: 154;"}, 11},
  };
  return kStyles;
}

/// Where the slots start on the bar, and the room that each takes.
constexpr int kSlotsLeft = 180;
constexpr int kSlotPitch = 146;

/// The bar's place on the design canvas.
constexpr gui::Rect kBarRect{199, 884, 1523, 196};

/// `length` pixels of the design, at the bar's scale.
std::string Px(double length, double scale) { return fmt::format("{}px", length * scale); }

/// A style of the bar's page, each length in it at the bar's scale.
std::string Scaled(std::string_view style, double scale) {
  if (scale == 1) return std::string(style);
  std::string scaled;
  for (const std::string_view piece : text::Split(style, ";")) {
    const auto colon = piece.find(':');
    const std::string_view value =
        colon == std::string_view::npos ? std::string_view{} : text::Trim(piece.substr(colon + 1));
    double number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    const bool length =
        !value.empty() && error == std::errc{} && end == value.data() + value.size();
    scaled += length ? fmt::format("{}: {};", piece.substr(0, colon), number * scale)
                     : fmt::format("{};", piece);
  }
  return scaled;
}

/// The nine slots, each with its control name, its place and what the hand holds there.
List SlotRows(double scale) {
  const auto& inventory = Use<host::Inventory>();
  List rows;
  for (int index = 1; index <= LumikoQuickSelectBar::static_view_len; ++index) {
    const auto slot = static_cast<std::size_t>(index - 1);
    const host::ItemStack& stack = inventory.slots[slot];
    const host::BlockType* type = stack.id > 0 ? Use<host::BlockTypes>().Get(stack.id) : nullptr;
    const int background = slot == inventory.handIndex ? 12 : 4;
    // Its picture: the type's own, else the block in the colour that it is placed in, which is
    // what tells the nine colours of one block apart.
    const Value icon = type && !type->icon.empty() ? Value(type->icon) : Value();
    const Value colour =
        type ? Value(gui::Color::Rgb(type->GetBlockColorByData(stack.blockData)).ToString())
             : Value();
    rows.emplace_back(Record{
        {"index", index},
        {"name", fmt::format("quickItem{}", index)},
        {"item", type ? Value(type->text.empty() ? type->name : type->text) : Value("")},
        {"icon", icon},
        {"colour", colour},
        {"style",
         fmt::format("position: absolute; left: {}; top: {}; width: {}; "
                     "height: {}; background: url({})",
                     Px(kSlotsLeft + (index - 1) * kSlotPitch, scale), Px(32, scale),
                     Px(132, scale), Px(131, scale), LumikoQuickSelectBar::GetIconUrl(background))},
        {"pictureStyle", fmt::format("position: absolute; left: {}; top: {}; width: {}; height: {}",
                                     Px(30, scale), Px(14, scale), Px(72, scale), Px(72, scale))},
        {"swatchStyle",
         fmt::format("border-radius: {}; border: {} solid #ffffff", Px(14, scale), Px(3, scale))},
        {"labelStyle",
         fmt::format("position: absolute; left: {0}; right: {0}; top: {1}; height: {2}; "
                     "font-size: {3}; line-height: {2}; color: #2f5f9a",
                     Px(4, scale), Px(90, scale), Px(30, scale), Px(20, scale))}});
  }
  return rows;
}

}  // namespace

/// Its own place, but on a touch screen, whose stick (or pad) and action keys keep their places on
/// the screen, the free band along the bottom between the stick's pad and the keys, at the size
/// that fits it.
LumikoQuickSelectBar::Placement LumikoQuickSelectBar::PlaceBar() {
  if (!touch::IsTouchPlatform() || !FindModule<gui::Screen>()) return {kBarRect};
  constexpr double kGap = 12;
  const gui::Size screen = Use<gui::Screen>().GetSize();
  const gui::Size scale = DesignScale(screen);
  const gui::Point origin{std::floor((screen.width - kDesignSize.width * scale.width) / 2),
                          std::floor((screen.height - kDesignSize.height * scale.height) / 2)};
  const double barTop = origin.y + kBarRect.y * scale.height;
  const auto onCanvas = [&](double x) { return (x - origin.x) / scale.width; };
  double left = kBarRect.x;
  double right = kBarRect.Right();
  // Whichever of the stick and the pad the user chose.
  for (const auto& movement :
       {Use<DirectionRocker>().getContainer(), Use<DirectionKeyboard>().getContainer()}) {
    if (movement->IsShown() && movement->ScreenRect().Bottom() > barTop) {
      left = std::max(left, onCanvas(movement->ScreenRect().Right()) + kGap);
    }
  }
  for (const gui::Rect& key : Use<FeatKeyboard>().ShownRects()) {
    if (key.Bottom() <= barTop || onCanvas(key.Right()) <= left) continue;
    right = std::min(right, onCanvas(key.x) - kGap);
  }
  if (right - left >= kBarRect.width) return {kBarRect};
  const double factor = std::max(right - left, 0.0) / kBarRect.width;
  const double height = kBarRect.height * factor;
  return {{left, kBarRect.Bottom() - height, right - left, height}, factor};
}

void LumikoQuickSelectBar::OnInit() {
  if (std::exchange(listened_, true)) return;
  listening_.Keep(Use<host::GameMode>().changed.Connect([this] { OnGameModeChanged(); }));
}

void LumikoQuickSelectBar::ShowPage(bool bShow) {
  wanted_ = bShow;
  ui_.CloseWindow();
  ui_ = {};
  handWatch_ = {};
  if (!bShow || yielding_ > 0) return;
  placement_ = PlaceBar();
  const gui::Rect& rect = placement_.rect;
  ui_ = AdaptWindow::QuickWindow({.url = "Mod/Lumiko/cellar/GUI/Home/LumikoQuickSelectBar.html",
                                  .alignment = "_lt",
                                  .left = rect.x,
                                  .top = rect.y,
                                  .width = rect.width,
                                  .height = rect.height,
                                  // With the HUD, under the pages and dialogs that open over
                                  // it while the user builds, such as the save dialog.
                                  .zorder = kHudLayer,
                                  .name = "LumikoQuickSelectBar"});
  if (const auto page = ui_.GetPage()) {
    for (const char* control :
         {"quickbarbg", "bagbtn", "itemblueitembg", "itemwhitebordsmall", "itemyellowbord"}) {
      page->SetValue(fmt::format("{}Style", control),
                     Scaled(GetHTMLDivStyle(control), placement_.scale));
    }
    page->SetValue(
        "bagPlaceStyle",
        Scaled("position: absolute; left: 49; top: 37; width: 85; height: 127", placement_.scale));
    page->SetValue("customBtnNodes", SlotRows(placement_.scale));
    page->On("choose_slot",
             [this](Args arguments) { ChooseSlot(arguments.empty() ? Value() : arguments[0]); });
    // The building bag is the host's block chooser, which E opens too: on a phone without a
    // keyboard the only way to any block beyond the nine slots.
    page->On("open_bag", [] { host::BuilderPage::Toggle(); });
  }
  markedHand_ = Use<host::Inventory>().handIndex;
  handWatch_ = Timer::Every(kHandWatch, [this] { FollowHand(); });
}

void LumikoQuickSelectBar::ChooseSlot(const Value& index) {
  const auto slot = index.ToInteger();
  if (!slot || *slot < 1 || *slot > static_view_len) return;
  Use<host::Inventory>().handIndex = static_cast<std::size_t>(*slot - 1);
  FollowHand();
}

void LumikoQuickSelectBar::FollowHand() {
  const std::size_t hand = Use<host::Inventory>().handIndex;
  if (!IsOpen() || hand == markedHand_) return;
  markedHand_ = hand;
  Refresh(0);
}

void LumikoQuickSelectBar::YieldTo(host::Page& page) {
  if (!page.IsOpen()) return;
  ++yielding_;
  ui_.CloseWindow();
  ui_ = {};
  handWatch_ = {};
  // The bar that yielded, not one made since.
  page.WhileOpen().Keep(page.closed.Connect([this, alive = std::weak_ptr(alive_)] {
    if (alive.expired() || --yielding_ > 0 || !wanted_) return;
    ShowPage(Use<host::GameMode>().IsEditor());
  }));
}

void LumikoQuickSelectBar::Refresh(std::optional<double> nDelayTime) const {
  if (!IsOpen()) return;
  if (const auto page = ui_.GetPage()) {
    page->SetValue("customBtnNodes", SlotRows(placement_.scale));
  }
  ui_.Refresh(std::chrono::duration_cast<Duration>(
      std::chrono::duration<double>(nDelayTime.value_or(kDefaultDelay))));
}

void LumikoQuickSelectBar::OnGameModeChanged() {
  if (!IsOpen()) return;
  const bool editor = Use<host::GameMode>().IsEditor();
  const bool visible = ui_.IsVisible();
  if (visible && !editor) return ShowPage(false);
  if (!visible && editor) return ShowPage(true);
  Refresh();
}

std::string LumikoQuickSelectBar::GetIconUrl(const Value& index) {
  const auto number = index.ToInteger();
  if (!number || *number < 1 || *number > static_cast<std::int64_t>(kIconData.size())) return "";
  const Sprite& sprite = kIconData[static_cast<std::size_t>(*number - 1)];
  std::string url = fmt::format("{}#{} {} {} {}", kImagePath, sprite.left, sprite.top, sprite.width,
                                sprite.height);
  log::Info(kTag, "{}", url);
  return url;
}

std::string LumikoQuickSelectBar::GetHTMLDivStyle(std::string_view divName) {
  for (const DivStyle& style : StyleData()) {
    if (divName != style.name) continue;
    std::string text;
    for (const char* piece : style.pieces) text += piece;
    text += fmt::format("background: url({});", GetIconUrl(style.background));
    log::Info(kTag, "{}", text);
    return text;
  }
  return "";
}

ShowRecord LumikoHomeBag::ShowPage() const {
  return {.url = "",
          .alignment = "_ct",
          .left = -960,
          .top = -540,
          .width = 1920,
          .height = 1080,
          .zorder = 20};
}

}  // namespace tovimar::lumiko
