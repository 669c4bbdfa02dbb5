/*
 * Lays out a five-row keyboard, draws it through a named container and turns touches into typed
 * text and key events. Init leads to SetPosition, which derives the sizes, and on to CreateWindow,
 * which flattens the rows of keylayout_ into the buttons the container draws. A touch goes from
 * the container's handler to OnTouch and then to SetKeyState, which types, tints, fades and sends
 * the key. The rows hold the shared state: the isKeyDown flags of Shift and Fn decide what the
 * other keys type or send.
 */
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchVirtualKeyboard.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/Screen.h"
#include "engine/runtime/State.h"
#include "host/ui/TouchSession.h"

namespace tovimar::lumiko {
namespace {

using gui::Key;
using KeyRecord = TouchVirtualKeyboard::KeyRecord;

// Holds the name of the key this touch pressed, so that the release finds it wherever the finger
// ends up.
constexpr char kSessionField[] = "keydownBtn";
// Both names build the layout and are searched for later by IsFnKeyPressed and IsCapital, so the
// two uses must agree.
constexpr char kFnName[] = "Fn";
constexpr char kShiftName[] = "Shift";

constexpr TouchVirtualKeyboard::Colors kColors[] = {
    {"#ffffff", "#888888"}, {"#cccccc", "#333333"}, {"#8888ff", "#3333cc"}};

const TouchVirtualKeyboard::Colors& ColorsOf(const KeyRecord& key) {
  // Color ids count from 1, and one out of range falls to the nearest group: 0 gives the first, 7
  // the third.
  const int index = std::clamp(key.colorid, 1, 3) - 1;
  return kColors[index];
}

// Takes up width in its row but gets no button, since it has no name.
KeyRecord Gap(double col) { return {.col = col}; }

/// A key that types nothing.
KeyRecord Plain(std::string name, Key key, double col = 1, int colorid = 2) {
  return {.name = std::move(name), .col = col, .colorid = colorid, .vKey = key};
}

/// A key that types its character, or the shifted one while Shift is down.
KeyRecord Typing(std::string name, std::string name2, std::string plain, std::string shifted,
                 Key key) {
  return {.name = std::move(name),
          .name2 = std::move(name2),
          .ch = std::move(plain),
          .ch2 = std::move(shifted),
          .vKey = key};
}

// Counts from 'A' in both the characters and the key codes, so the codes A to Z must be
// consecutive: 'C' gives "c", "C" and Key::A + 2.
KeyRecord Letter(char capital) {
  const std::string upper(1, capital);
  const std::string lower(1, static_cast<char>(capital - 'A' + 'a'));
  const Key key = static_cast<Key>(static_cast<int>(Key::A) + (capital - 'A'));
  return {.name = upper, .ch = lower, .ch2 = upper, .vKey = key};
}

// Zero stands for the tenth function key: 0 becomes F10, while 3 becomes F3. `closes` applies to
// the function key alone; the plain digit leaves the keyboard open.
KeyRecord Digit(int digit, std::string shifted, bool closes) {
  const std::string text = std::to_string(digit);
  const Key key = static_cast<Key>(static_cast<int>(Key::Digit0) + digit);
  const int fnNumber = digit == 0 ? 10 : digit;
  const Key fnKey = static_cast<Key>(static_cast<int>(Key::F1) + fnNumber - 1);
  KeyRecord record = Typing(text, shifted, text, shifted, key);
  record.fn = TouchVirtualKeyboard::FnKey{
      .name = "F" + std::to_string(fnNumber), .vKey = fnKey, .click_to_close = closes};
  return record;
}

KeyRecord WithFn(KeyRecord record, std::string name, Key key, bool closes) {
  record.fn =
      TouchVirtualKeyboard::FnKey{.name = std::move(name), .vKey = key, .click_to_close = closes};
  return record;
}

KeyRecord Modifier(std::string name, Key key, double col, int colorid, bool drag) {
  return {.name = std::move(name),
          .col = col,
          .colorid = colorid,
          .vKey = key,
          .combo = true,
          .dragcombo = drag};
}

// The widths in each row add up to 16, gaps included, which is the number SetPosition divides the
// width by. Row 4, for one, is 1 + 2.5 + 7 + 3 + 0.5 + 2. Key names must be unique because keys
// and buttons are looked up by name, and the rows of Shift and Fn must stay fourth and fifth.
std::vector<std::vector<KeyRecord>> DefaultLayout() {
  std::vector<KeyRecord> row1;
  KeyRecord escape = Plain("Esc", Key::Escape);
  escape.click_to_close = true;
  row1.push_back(escape);
  row1.push_back(Typing("`", "~", "`", "~", Key::Grave));
  const std::vector<std::pair<const char*, bool>> shifted = {
      {"!", true},  {"@", false}, {"#", true},  {"$", true}, {"%", false},
      {"^", false}, {"&", false}, {"*", false}, {"(", true}, {")", false}};
  for (int digit = 1; digit <= 10; ++digit) {
    const auto& [text, closes] = shifted[static_cast<std::size_t>(digit - 1)];
    // The tenth step wraps to digit 0, which puts 0 after 9 and pairs it with ")".
    row1.push_back(Digit(digit % 10, text, closes));
  }
  row1.push_back(WithFn(Typing("-", "_", "-", "_", Key::Minus), "F11", Key::F11, true));
  row1.push_back(WithFn(Typing("=", "+", "=", "+", Key::Equals), "F12", Key::F12, true));
  row1.push_back(Plain("Backspace", Key::Backspace, 2));

  std::vector<KeyRecord> row2{Gap(1), Plain("Tab", Key::Tab, 1.5)};
  for (const char letter : std::string_view("QWERTYUIOP")) row2.push_back(Letter(letter));
  row2.push_back(Typing("[", "{", "[", "{", Key::LeftBracket));
  row2.push_back(Typing("]", "}", "]", "}", Key::RightBracket));
  KeyRecord backslash = Typing("\\", "|", "\\", "|", Key::Backslash);
  backslash.col = 1.5;
  row2.push_back(backslash);

  std::vector<KeyRecord> row3{Gap(1), Plain("CapsLock", Key::CapsLock, 2)};
  for (const char letter : std::string_view("ASDFGHJKL")) row3.push_back(Letter(letter));
  row3.push_back(Typing(";", ":", ";", ":", Key::Semicolon));
  row3.push_back(Typing("'", "\"", "'", "\"", Key::Apostrophe));
  KeyRecord enter = Plain("Enter", Key::Return, 2);
  // Enter types a carriage return as well as sending its key, with or without Shift.
  enter.ch = "\r";
  enter.ch2 = "\r";
  row3.push_back(enter);

  std::vector<KeyRecord> row4{Gap(1), Modifier(kShiftName, Key::LeftShift, 2.5, 2, true)};
  for (const char letter : std::string_view("ZXCVBNM")) row4.push_back(Letter(letter));
  row4.push_back(Typing(",", "<", ",", "<", Key::Comma));
  row4.push_back(Typing(".", ">", ".", ">", Key::Period));
  KeyRecord slash = Typing("/", "?", "/", "?", Key::Slash);
  slash.colorid = 3;
  row4.push_back(slash);
  row4.push_back(Gap(0.5));
  row4.push_back(Plain("Up", Key::Up));
  row4.push_back(Plain("End", Key::End));

  KeyRecord space = Plain("Space", Key::Space, 9, 1);
  space.ch = " ";
  space.ch2 = " ";
  std::vector<KeyRecord> row5{Modifier(kFnName, Key::Unknown, 1, 3, true),
                              Modifier("Ctrl", Key::LeftControl, 1.5, 2, false),
                              Modifier("Alt", Key::LeftAlt, 1.5, 2, false),
                              space,
                              Plain("Left", Key::Left),
                              Plain("Down", Key::Down),
                              Plain("Right", Key::Right)};
  return {row1, row2, row3, row4, row5};
}

gui::Size ScreenSize() { return Use<gui::Screen>().GetSize(); }

}  // namespace

// Shared ownership is required: GetUIControl takes a weak pointer to the keyboard, which would be
// empty for an instance not held by a shared_ptr, and its touches would be dropped.
std::shared_ptr<TouchVirtualKeyboard> TouchVirtualKeyboard::Make() {
  return std::make_shared<TouchVirtualKeyboard>();
}

// No container is asked for here, since weak_from_this has nothing to give until construction is
// over. Init does that part.
TouchVirtualKeyboard::TouchVirtualKeyboard()
    : keylayout_(DefaultLayout()), buttons_(std::make_shared<std::vector<touch::ButtonItem>>()) {}

TouchVirtualKeyboard::~TouchVirtualKeyboard() = default;

TouchVirtualKeyboard& TouchVirtualKeyboard::Init(std::optional<std::string> name,
                                                 std::optional<double> leftEdge,
                                                 std::optional<double> topEdge,
                                                 std::optional<double> fullWidth) {
  // The name comes first because SetPosition already looks up the container by it.
  name_ = name.value_or(kDefaultName);
  SetPosition(leftEdge, topEdge, fullWidth);
  return *this;
}

std::shared_ptr<touch::ControlContainer> TouchVirtualKeyboard::GetUIControl() {
  // The handler holds the keyboard weakly, so the container does not keep it alive, and a touch
  // after its end does nothing.
  const std::weak_ptr<TouchVirtualKeyboard> self = weak_from_this();
  auto container = touch::ControlContainer::Get(
      name_,
      [self](const gui::TouchEvent& touch) {
        if (const auto keyboard = self.lock()) keyboard->OnTouch(touch);
      },
      kZOrder);
  container->solid = true;
  container->SetTint("#000000");
  return container;
}

// On a 1920 by 1080 screen the defaults give left 106, width 1707, button width 106, button height
// 90, total height 450, top 90 and key margin 5. About one key's width stays free on the right,
// and the rows never take more than 5/12 of the screen's height.
void TouchVirtualKeyboard::SetPosition(std::optional<double> leftEdge,
                                       std::optional<double> topEdge,
                                       std::optional<double> fullWidth) {
  const gui::Size screen = ScreenSize();
  // CreateWindow hides the container, so the earlier state is noted here and restored at the end.
  const bool wasVisible = isVisible();
  left = leftEdge.value_or(std::floor(screen.width / 18));
  width = fullWidth.value_or(std::floor((screen.width - left) * 16 / 17));
  button_width = std::floor(width / 16);
  button_height = std::min(button_width, std::floor(screen.height * 0.5 * 5 / 6 / 5));
  height = 5 * button_height;
  top = topEdge.value_or(button_height);
  key_margin = std::floor(std::min(kFingerSize, button_width * 0.15) * 0.5);
  GetUIControl()->Place({left, top, width, height});
  CreateWindow();
  if (wasVisible) Show(true);
}

// Buttons are placed relative to the container, so moving it needs no new layout.
void TouchVirtualKeyboard::SetTop(double newTop) {
  top = newTop;
  GetUIControl()->Place({left, top, width, height});
}

// Rebuilds the buttons from the rows and leaves the container hidden. It does so without Show, so
// `hidden` is not emitted and the flag behind isVisible stays as it was.
void TouchVirtualKeyboard::CreateWindow() {
  const auto container = GetUIControl();
  container->RemoveChildren();
  container->SetVisible(false);
  buttons_->clear();
  for (std::size_t row = 0; row < keylayout_.size(); ++row) {
    double column = 0;
    for (KeyRecord& key : keylayout_[row]) {
      key.left = column * button_width;
      key.top = static_cast<double>(row) * button_height;
      key.right = key.left + key.col * button_width;
      key.bottom = key.top + button_height;
      // Advances before the gap test, so a gap still pushes the next key along: with 106-pixel
      // buttons Shift starts at 106 and ends at 371.
      column += key.col;
      if (key.IsGap()) continue;
      buttons_->push_back({.name = key.name,
                           .left = key.left,
                           .top = key.top,
                           .width = key.right - key.left,
                           .height = button_height,
                           .drawLeft = key.left,
                           .drawTop = key.top,
                           .tint = ColorsOf(key).normal,
                           .text = GetItemDisplayText(key),
                           .font = {.size = static_cast<int>(std::max(8.0, button_height / 4))},
                           .inset = key_margin,
                           .solid = true});
    }
  }
  container->items = buttons_.get();
  // The container shares ownership of the list, so its bare items pointer stays valid even if this
  // keyboard goes first.
  container->itemsOwner = buttons_;
  container->Invalidate();
}

void TouchVirtualKeyboard::Show(std::optional<bool> shown) {
  const auto container = GetUIControl();
  const bool visible = shown.value_or(!container->IsVisible());
  container->SetVisible(visible);
  bIsVisible_ = visible;
  // The system's own keyboard would cover this one and type twice.
  touch::SetInputMethodEnabled(!visible);
  if (visible) return;
  // Listeners run while the key flags are still set; they are cleared just after.
  hidden.Emit();
  ClearAllKeyDown();
}

bool TouchVirtualKeyboard::IsVisible() { return GetUIControl()->IsVisible(); }

TouchVirtualKeyboard& TouchVirtualKeyboard::SetTransparency(double alpha, bool animate) {
  if (alpha == transparency_) return *this;
  if (!animate) {
    fade_.Stop();
    SetTransparencyImp(alpha);
    return *this;
  }
  // A fade already running simply heads for the new target, so there is at most one timer.
  target_transparency_ = alpha;
  if (!fade_.IsActive()) fade_ = Timer::Every(0s, 33ms, [this] { FadeTick(); });
  return *this;
}

// Moves by 10/256 per tick and lands exactly on the target once less than a step remains, which
// avoids swinging around it. From 0.9 to 0.7 takes five steps, and the sixth tick sets 0.7.
void TouchVirtualKeyboard::FadeTick() {
  if (std::abs(target_transparency_ - transparency_) < kAlphaStep) {
    SetTransparencyImp(target_transparency_);
    fade_.Stop();
    return;
  }
  const double step = target_transparency_ > transparency_ ? kAlphaStep : -kAlphaStep;
  SetTransparencyImp(transparency_ + step);
}

void TouchVirtualKeyboard::SetTransparencyImp(double alpha) {
  // The exact value is kept for comparisons, while the container gets it rounded down to 1/255
  // steps: 0.7 is shown as 178/255.
  transparency_ = alpha;
  GetUIControl()->SetOpacity(std::floor(alpha * 255) / 255);
}

KeyRecord* TouchVirtualKeyboard::GetButtonItem(gui::Point screen) {
  // The window may be shared with a keyboard of the same name that laid it out or moved it last,
  // while this one takes its touches: the keys are where the window shows them.
  const auto container = GetUIControl();
  if (!container->items) return nullptr;
  const gui::Rect place = container->ScreenRect();
  const gui::Point local{screen.x - place.x, screen.y - place.y};
  for (const touch::ButtonItem& cell : *container->items) {
    // Both edges count as inside, so on a shared border the button listed first wins. The drawn
    // inset is not taken off, which leaves no dead strips between keys.
    const bool inside = local.x >= cell.left && local.x <= cell.right() && local.y >= cell.top &&
                        local.y <= cell.bottom();
    if (inside) return Find(cell.name);
  }
  return nullptr;
}

KeyRecord* TouchVirtualKeyboard::Find(std::string_view name) {
  for (auto& row : keylayout_) {
    for (KeyRecord& key : row) {
      if (key.name == name) return &key;
    }
  }
  return nullptr;
}

// Movement is ignored: only the press and the release matter. Each press is kept in its own touch
// session, so one finger can hold Shift while another types.
void TouchVirtualKeyboard::OnTouch(const gui::TouchEvent& touch) {
  using Type = gui::TouchEvent::Type;
  host::TouchSession& session = host::TouchSession::GetTouchSession(touch);
  KeyRecord* under = GetButtonItem(touch.position);
  if (touch.type == Type::Down) {
    if (!under) return;
    session.SetField(kSessionField, under->name);
    SetKeyState(*under, true);
    return;
  }
  if (touch.type != Type::Up) return;
  KeyRecord* stored = Find(session.GetField(kSessionField).TextOr());
  if (!stored) return;
  // Dragging from Shift to A and lifting there presses and releases A while Shift is still down,
  // which types "A"; Shift itself is released last. From a key without dragcombo the finger may
  // slide anywhere, and only the pressed key is let go.
  if (under && under != stored && stored->dragcombo) {
    SetKeyState(*under, true);
    SetKeyState(*under, false);
  }
  SetKeyState(*stored, false);
}

// Looks in the fourth row only, the one DefaultLayout gives Shift.
bool TouchVirtualKeyboard::IsCapital() const {
  const auto& modifiers = keylayout_[3];
  const auto shift = std::ranges::find(modifiers, std::string_view(kShiftName), &KeyRecord::name);
  return shift != modifiers.end() && shift->isKeyDown;
}

bool TouchVirtualKeyboard::IsFnKeyPressed() const {
  const auto& row = keylayout_[4];
  const auto fn = std::ranges::find(row, std::string_view(kFnName), &KeyRecord::name);
  return fn != row.end() && fn->isKeyDown;
}

// Empty for a key that types nothing, such as Tab or an arrow.
std::optional<std::string> TouchVirtualKeyboard::GetChar(const KeyRecord& key) const {
  return IsCapital() ? key.ch2 : key.ch;
}

// The shifted sign goes on the upper line: "!" above "1".
std::string TouchVirtualKeyboard::GetItemDisplayText(const KeyRecord& key) {
  if (key.name2.empty()) return key.name;
  return key.name2 + "\n" + key.name;
}

void TouchVirtualKeyboard::Tint(const KeyRecord& key, const char* tint) {
  const auto container = GetUIControl();
  if (touch::ButtonItem* button = container->FindItem(key.name)) button->tint = tint;
  container->Invalidate();
}

// Touches only keys with an Fn meaning, and gives them the third color group, the one Fn itself
// has. Leaving Fn restores their own text and color.
void TouchVirtualKeyboard::Relabel(bool fn) {
  const auto container = GetUIControl();
  for (auto& row : keylayout_) {
    for (const KeyRecord& key : row) {
      if (!key.fn) continue;
      touch::ButtonItem* button = container->FindItem(key.name);
      if (!button) continue;
      button->text = fn ? key.fn->name : GetItemDisplayText(key);
      button->tint = fn ? kColors[2].normal : ColorsOf(key).normal;
    }
  }
  container->Invalidate();
}

void TouchVirtualKeyboard::SetKeyState(KeyRecord& key, bool isDown) {
  // Read before any state changes, so the text check and the choice of code below agree on whether
  // Fn applies.
  const bool fnReplaces = key.fn && IsFnKeyPressed();
  if (isDown) {
    // A held Ctrl or Alt makes the key a command (Ctrl+C copies), and under Fn it is an F key:
    // either way it types nothing.
    const gui::Modifiers held = Use<gui::Screen>().GetModifiers();
    const auto typed = GetChar(key);
    // Without a focused input field no text is typed, but the key event below still goes out.
    if (typed && !held.control && !held.alt && !fnReplaces && touch::FocusedInput()) {
      touch::EmitText(*typed);
    }
  }
  key.isKeyDown = isDown;
  Tint(key, isDown ? ColorsOf(key).pressed : ColorsOf(key).normal);
  if (key.name == kFnName) Relabel(isDown);
  if (isDown) {
    SetTransparency(kTouchTransparency);
  } else {
    SetTransparency(kDefaultTransparency, true);
  }
  // The choice is fixed at the press. With Fn held, 4 stores F4 and its closing flag, so the
  // release lets go of F4 and closes the keyboard even if Fn is already up.
  if (isDown) {
    key.sent = fnReplaces ? key.fn->vKey : key.vKey;
    key.sentCloses = fnReplaces ? key.fn->click_to_close : key.click_to_close;
  }
  SendRawKeyEvent(key, isDown);
  // Comes last, because hiding clears the key flags and the release must have gone out by then.
  if (!isDown && key.sentCloses) Show(false);
}

void TouchVirtualKeyboard::SendRawKeyEvent(KeyRecord& key, bool isDown) {
  // The release lets go of the code that went down, even when Fn was lifted in between.
  const Key code = key.sent;
  // Fn has no code of its own: it changes the other keys here and sends nothing to the host.
  if (code == Key::Unknown) return;
  touch::EmitKey(code, isDown);
}

// Resets the flags only and sends no key events. Without it Shift or Fn could still count as held
// when the keyboard is shown again.
void TouchVirtualKeyboard::ClearAllKeyDown() {
  for (auto& row : keylayout_) {
    for (KeyRecord& key : row) key.isKeyDown = false;
  }
}

void TouchVirtualKeyboard::Destroy() {
  // Stopped first, since a running fade would keep asking for the container after its removal.
  fade_.Stop();
  if (const auto found = Use<gui::Screen>().Root().Find(name_)) found->Remove();
}

}  // namespace tovimar::lumiko
