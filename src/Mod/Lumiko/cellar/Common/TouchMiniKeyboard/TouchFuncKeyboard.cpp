/*
 * Runs a touch panel of modifier and shortcut keys that sends real key events. The constructor
 * lays the keys out in design units in `keylayout_`, and `refreshUIComponent` copies them, scaled,
 * into `shown_`, which the container paints. A touch goes through `handleTouch` to
 * `getButtonItem`, then to `updataKeyboardBtn`, which sends the keys; the touch session remembers
 * the key for the lift. `currClickedBtn_` names the key touched last, so that `clearButtonState`
 * can release it before another key acts or when the panel is shown or hidden.
 */
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchFuncKeyboard.h"

#include <cmath>

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/State.h"
#include "host/core/Filters.h"
#include "host/ui/TouchSession.h"
#include "host/view/EditContext.h"

namespace tovimar::lumiko {
namespace {

using gui::Key;
using touch::AdapterWidth;

constexpr char kAtlas[] = "funcKeyboard";
constexpr char kFilter[] = "Mod.Lumiko.Common.TouchMiniKeyboard.TouchFuncKeyboard";
// The touch session's field for the key a finger went down on, so the lift finds that key even
// after the finger has slid off it.
constexpr char kSessionField[] = "funcKeydownBtn";
constexpr char kQuestion[] = "questionBtn";
constexpr char kTitle[] = "titleLable";
constexpr char kDelete[] = "DEL";
constexpr char kDescPage[] = "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/FuncKeyboardDesc.html";
constexpr char kTextColor[] = "#7d3b02";
constexpr double kFontSize = 25.5;
// Design units on the 1920-wide canvas; the buttons' own positions are relative to this panel's
// corner.
constexpr gui::Rect kPanel{1354, 58, 429, 577};

// `keys` go down in the order listed, so a modifier has to stand before the key it modifies.
// `name` serves as label, map key and lookup name at once and must be unique. `swap` is set for
// the keys that include Ctrl.
TouchFuncKeyboard::FuncKey MakeKey(const char* name, double left, double top, std::vector<Key> keys,
                                   TouchFuncKeyboard::Type type, bool swap) {
  return {.item = {.name = name,
                   .background = atlas::GetIconUrl(kAtlas, "funckeyboard_key_bot.png"),
                   .left = left,
                   .top = top,
                   .width = 192,
                   .height = 80,
                   .keys = std::move(keys),
                   .text = name,
                   .textColor = kTextColor},
          .type = type,
          .bTouchSwap = swap};
}

// Edges count as inside.
bool Inside(const gui::Rect& rect, gui::Point point) {
  return point.x >= rect.x && point.x <= rect.x + rect.width && point.y >= rect.y &&
         point.y <= rect.y + rect.height;
}

}  // namespace

TouchFuncKeyboard::TouchFuncKeyboard() {
  using T = Type;
  for (FuncKey key : {
           MakeKey("Ctrl+C", 18, 64, {Key::LeftControl, Key::C}, T::Click, true),
           MakeKey("Ctrl", 219, 64, {Key::LeftControl}, T::Toggle, true),
           MakeKey("Ctrl+V", 18, 146, {Key::LeftControl, Key::V}, T::Click, true),
           MakeKey("Alt", 219, 146, {Key::LeftAlt}, T::Toggle, false),
           MakeKey("Ctrl+Z", 18, 228, {Key::LeftControl, Key::Z}, T::Click, true),
           MakeKey("Shift", 219, 228, {Key::LeftShift}, T::Toggle, false),
           MakeKey("Tab", 18, 310, {Key::Tab}, T::Click, false),
           MakeKey("Ctrl+Shift", 219, 310, {Key::LeftControl, Key::LeftShift}, T::Toggle, true),
           MakeKey("Shift+Tab", 18, 392, {Key::LeftShift, Key::Tab}, T::Click, false),
           MakeKey("Alt+Shift", 219, 392, {Key::LeftAlt, Key::LeftShift}, T::Toggle, false),
           MakeKey(kDelete, 18, 474, {Key::Delete}, T::Special, false),
       }) {
    // Filed under the item's own name, which `Find`, the touch session and `currClickedBtn_` all
    // use.
    keylayout_.emplace(key.item.name, std::move(key));
  }
  questionBtn_ = {.name = kQuestion,
                  .background = atlas::GetIconUrl(kAtlas, "funckeyboard_tips_question.png"),
                  .left = 370,
                  .top = 21,
                  .width = 34,
                  .height = 33};
  titleLable_ = {.name = kTitle,
                 .background = atlas::GetIconUrl(kAtlas, "funckeyboard_keypad_titlemat.png"),
                 .left = 131,
                 .top = 16,
                 .width = 166,
                 .height = 41};
  initUIComponent();
}

void TouchFuncKeyboard::Register(Lifetime& owner) {
  owner.Keep(Use<host::Filters>().AddFilter(kFilter, [] {
    // Nil has to stay apart from false: `show` and `showDesc` treat a missing argument as a wish
    // to show, and only false hides.
    const auto optional = [](const Value& value) -> std::optional<bool> {
      if (value.IsNil()) return std::nullopt;
      return value.IsTruthy();
    };
    return Record{{"show", MakeFunction([optional](Args arguments) {
                     Use<TouchFuncKeyboard>().show(optional(arguments[0]));
                   })},
                  {"showDesc", MakeFunction([optional](Args arguments) {
                     Use<TouchFuncKeyboard>().showDesc(optional(arguments[0]));
                   })}};
  }));
}

// Finds or makes the container and places it afresh on each call, so a changed screen size is
// picked up here. It also renews `left_` and `top_`, which `getButtonItem` needs to turn screen
// points into panel points.
std::shared_ptr<touch::ControlContainer> TouchFuncKeyboard::getContainer() {
  auto container = touch::ControlContainer::Get(
      kName, [](const gui::TouchEvent& touch) { Use<TouchFuncKeyboard>().handleTouch(touch); },
      kZOrder);
  container->background = atlas::GetIconUrl(kAtlas, "funckeyboard_bot.png");
  // The container borrows this list, so `shown_` has to stay at the same address while the
  // container lives.
  container->items = &shown_;
  left_ = AdapterWidth(kPanel.x);
  // Heights scale by the screen's width as well, which keeps the panel's proportions: at 1280
  // wide, 429 by 577 becomes 286 by about 385.
  top_ = AdapterWidth(kPanel.y);
  container->Place({left_, top_, AdapterWidth(kPanel.width), AdapterWidth(kPanel.height)});
  return container;
}

gui::Rect TouchFuncKeyboard::Scaled(const touch::ButtonItem& item) const {
  return {AdapterWidth(item.left), AdapterWidth(item.top), AdapterWidth(item.width),
          AdapterWidth(item.height)};
}

void TouchFuncKeyboard::initUIComponent() {
  const auto container = getContainer();
  container->SetVisible(false);
  refreshUIComponent();
}

void TouchFuncKeyboard::refreshUIComponent() {
  const auto container = getContainer();
  // Rebuilding voids any pointer that `FindItem` gave out before.
  shown_.clear();
  const auto add = [this](const touch::ButtonItem& design) {
    touch::ButtonItem item = design;
    const gui::Rect place = Scaled(design);
    item.left = item.drawLeft = place.x;
    item.top = item.drawTop = place.y;
    item.width = place.width;
    item.height = place.height;
    // Fonts take whole sizes: 25.5 becomes 26 at a width of 1920 and 17 at 1280.
    item.font = {.size = static_cast<int>(std::lround(AdapterWidth(kFontSize))), .bold = true};
    shown_.push_back(std::move(item));
  };
  for (const auto& [name, key] : keylayout_) add(key.item);
  add(questionBtn_);
  add(titleLable_);
  container->Invalidate();
}

TouchFuncKeyboard::FuncKey* TouchFuncKeyboard::Find(const std::string& name) {
  const auto found = keylayout_.find(name);
  return found == keylayout_.end() ? nullptr : &found->second;
}

bool TouchFuncKeyboard::IsShown() { return getContainer()->IsVisible(); }

std::optional<std::string> TouchFuncKeyboard::getButtonItem(gui::Point screen) {
  // On a 1920-wide screen a touch at (1400, 150) becomes (46, 92), inside Ctrl+C, which spans 18
  // to 210 and 64 to 144. A touch in the gaps between keys, or on the title, finds nothing.
  const gui::Point local{screen.x - left_, screen.y - top_};
  for (const auto& [name, key] : keylayout_) {
    if (Inside(Scaled(key.item), local)) return name;
  }
  if (Inside(Scaled(questionBtn_), local)) return std::string(kQuestion);
  return std::nullopt;
}

// Carries out what `isPressed` says, so the caller sets that first. The tint is written twice
// because `shown_` holds copies of the items in `keylayout_`.
void TouchFuncKeyboard::updataKeyboardBtn(FuncKey& button) {
  const bool pressed = button.item.isPressed;
  button.item.tint = pressed ? touch::kPressed : touch::kNormal;
  if (touch::ButtonItem* shown = getContainer()->FindItem(button.item.name)) {
    shown->tint = button.item.tint;
  }
  for (const Key code : button.item.keys) touch::EmitKey(code, pressed);
  if (button.bTouchSwap) touch::SetTouchButtonSwapped(pressed);
}

// Null stands for the key touched last; with none recorded, nothing happens. The key is released
// whatever its type, so a toggle that was left on goes up too.
void TouchFuncKeyboard::clearButtonState(FuncKey* button) {
  if (!button && currClickedBtn_) button = Find(*currClickedBtn_);
  if (!button) return;
  button->item.isPressed = false;
  button->item.tint = touch::kNormal;
  if (touch::ButtonItem* shown = getContainer()->FindItem(button->item.name)) {
    shown->tint = touch::kNormal;
  }
  for (const Key code : button->item.keys) touch::EmitKey(code, false);
  touch::SetTouchButtonSwapped(false);
  currClickedBtn_.reset();
}

void TouchFuncKeyboard::show(std::optional<bool> shown) {
  refreshUIComponent();
  // Runs for hiding as well as showing, so that a toggled Ctrl does not stay down after the panel
  // has gone.
  clearButtonState();
  // An empty optional differs from false, so no argument shows the panel.
  getContainer()->SetVisible(shown != false);
}

void TouchFuncKeyboard::showDesc(std::optional<bool> shown) {
  // The old window closes first, so repeated calls leave no more than one open.
  if (descUI_) descUI_->CloseWindow();
  descUI_.reset();
  if (shown == false) return;
  descUI_ = AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kDescPage, 20, "FuncKeyboardDesc"));
}

void TouchFuncKeyboard::handleTouch(const gui::TouchEvent& touch) {
  using T = gui::TouchEvent::Type;
  host::TouchSession& session = host::TouchSession::GetTouchSession(touch);
  if (touch.type == T::Down) {
    const auto name = getButtonItem(touch.position);
    if (!name) return;
    if (*name == kQuestion) {
      bshowDesc = !bshowDesc;
      // The question mark returns before the key handling, so a toggled modifier stays held while
      // the help opens or closes.
      return showDesc(bshowDesc);
    }
    // Cannot be null: apart from the question mark, `getButtonItem` returns only names from
    // `keylayout_`.
    FuncKey& key = *Find(*name);
    // Touching Tab while Ctrl is toggled on sends Ctrl up before Tab goes down. A second touch on
    // Ctrl itself skips this, so that the toggle below can switch it off.
    if (currClickedBtn_ && *currClickedBtn_ != *name) clearButtonState();
    session.SetField(kSessionField, *name);
    currClickedBtn_ = *name;
    if (key.type == Type::Toggle) {
      // A toggle changes at the touch alone; its lift does nothing, which is what keeps the key
      // held.
      key.item.isPressed = !key.item.isPressed;
      updataKeyboardBtn(key);
    } else if (key.type == Type::Click) {
      key.item.isPressed = true;
      updataKeyboardBtn(key);
    } else {
      // The selection goes at the touch; no key of its own is sent.
      if (touch::ButtonItem* shown = getContainer()->FindItem(key.item.name)) {
        shown->tint = touch::kPressed;
      }
      host::SelectBlocks::DeleteSelection();
    }
    getContainer()->Invalidate();
  } else if (touch.type == T::Up) {
    // A finger that went down on no key has no name stored, so its lift ends here.
    FuncKey* key = Find(session.GetField(kSessionField).TextOr());
    if (!key) return;
    if (key->type == Type::Click) {
      // Marked as up first, because `updataKeyboardBtn` then sends the releases and undoes the
      // button swap.
      key->item.isPressed = false;
      updataKeyboardBtn(*key);
    } else if (key->type == Type::Special) {
      if (touch::ButtonItem* shown = getContainer()->FindItem(key->item.name)) {
        shown->tint = touch::kNormal;
      }
    }
    getContainer()->Invalidate();
  }
}

}  // namespace tovimar::lumiko
