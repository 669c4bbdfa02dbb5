/*
 * Joins an SDL window to the current state's Screen and to the system's clipboard. Open starts
 * SDL, fits the screen to the display and makes the window; destroying the Platform undoes this.
 * Each Step runs pending work, shows the frame if it is due, then sleeps until an event, more work
 * or the next frame is due. Events are turned into calls on the Screen, whose changes are shown by
 * a later Step. Present and MillisecondsToSleep share `nextFrame`, so a frame put off for coming
 * too early also limits the sleep.
 */
#include "engine/gui/desktop/DesktopWindow.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include <SDL.h>

#include "engine/gui/Clipboard.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/Runtime.h"

namespace tovimar::gui {
namespace {

using Clock = std::chrono::steady_clock;

constexpr Duration kFramePeriod = 16ms;
/// A signal handler cannot wake the loop, so it looks up this often.
constexpr Duration kLongestSleep = 500ms;
// Limits both the fitting to a display and the person's resizing; a screen that asks for less
// lowers the limit in both places.
constexpr Size kSmallestWindow{480, 320};
/// What the desktop adds around a window: its title bar above, its frame on each side.
constexpr double kTitleBar = 32;
constexpr double kFrame = 8;

/// Where a window of that size is seen whole on the first display, and as large as it fits there.
SDL_Rect PlaceOnDisplay(Size wanted) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
    return {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, static_cast<int>(wanted.width),
            static_cast<int>(wanted.height)};
  }
  // The room less the decorations caps the wanted side, but not below the smallest. A height of
  // 1080 in a room of 1040 becomes 1000; in a room of 300 it becomes 320, not 260.
  const auto side = [](double want, int room, double around, double smallest) {
    return static_cast<int>(std::max(std::min(want, room - around), std::min(want, smallest)));
  };
  const int width = side(wanted.width, usable.w, 2 * kFrame, kSmallestWindow.width);
  const int height = side(wanted.height, usable.h, kTitleBar + kFrame, kSmallestWindow.height);
  // Centering alone could push the title bar off the top: with 1000 in a room of 1040 it leaves 20
  // above, so 32 is taken instead and 8 remain below for the frame.
  return {usable.x + std::max(0, (usable.w - width) / 2),
          usable.y + std::max(static_cast<int>(kTitleBar), (usable.h - height) / 2), width, height};
}

constexpr std::pair<SDL_Keycode, Key> kKeys[] = {
    {SDLK_ESCAPE, Key::Escape},
    {SDLK_RETURN, Key::Return},
    {SDLK_KP_ENTER, Key::Return},
    {SDLK_TAB, Key::Tab},
    {SDLK_SPACE, Key::Space},
    {SDLK_BACKSPACE, Key::Backspace},
    {SDLK_DELETE, Key::Delete},
    {SDLK_INSERT, Key::Insert},
    {SDLK_HOME, Key::Home},
    {SDLK_END, Key::End},
    {SDLK_PAGEUP, Key::PageUp},
    {SDLK_PAGEDOWN, Key::PageDown},
    {SDLK_LEFT, Key::Left},
    {SDLK_RIGHT, Key::Right},
    {SDLK_UP, Key::Up},
    {SDLK_DOWN, Key::Down},
    {SDLK_MINUS, Key::Minus},
    {SDLK_EQUALS, Key::Equals},
    {SDLK_LEFTBRACKET, Key::LeftBracket},
    {SDLK_RIGHTBRACKET, Key::RightBracket},
    {SDLK_BACKSLASH, Key::Backslash},
    {SDLK_SEMICOLON, Key::Semicolon},
    {SDLK_QUOTE, Key::Apostrophe},
    {SDLK_BACKQUOTE, Key::Grave},
    {SDLK_COMMA, Key::Comma},
    {SDLK_PERIOD, Key::Period},
    {SDLK_SLASH, Key::Slash},
    {SDLK_KP_PLUS, Key::Add},
    {SDLK_KP_MINUS, Key::Subtract},
    {SDLK_KP_PERIOD, Key::Decimal},
    {SDLK_CAPSLOCK, Key::CapsLock},
    {SDLK_LSHIFT, Key::LeftShift},
    {SDLK_RSHIFT, Key::RightShift},
    {SDLK_LCTRL, Key::LeftControl},
    {SDLK_RCTRL, Key::RightControl},
    {SDLK_LALT, Key::LeftAlt},
    {SDLK_RALT, Key::RightAlt},
};

Key ToKey(SDL_Keycode code) {
  // Needs the letters, the digits and F1 to F12 to follow one another in Key as they do in SDL:
  // SDLK_c is SDLK_a + 2 and gives Key::A + 2.
  const auto counted = [code](Key first, SDL_Keycode firstCode) {
    return static_cast<Key>(static_cast<int>(first) + code - firstCode);
  };
  if (code >= SDLK_a && code <= SDLK_z) return counted(Key::A, SDLK_a);
  if (code >= SDLK_0 && code <= SDLK_9) return counted(Key::Digit0, SDLK_0);
  if (code >= SDLK_F1 && code <= SDLK_F12) return counted(Key::F1, SDLK_F1);
  for (const auto& [known, key] : kKeys) {
    if (known == code) return key;
  }
  return Key::Unknown;
}

MouseButton ToButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return MouseButton::Left;
    case SDL_BUTTON_RIGHT:
      return MouseButton::Right;
    case SDL_BUTTON_MIDDLE:
      return MouseButton::Middle;
    default:
      return MouseButton::None;
  }
}

Point ToPoint(int x, int y) { return {static_cast<double>(x), static_cast<double>(y)}; }

void DeliverButton(const SDL_MouseButtonEvent& event, Screen& screen) {
  const MouseButton button = ToButton(event.button);
  if (button == MouseButton::None) return;
  // PressMouse and ReleaseMouse take no position, so the pointer must be brought to the event's
  // place first.
  if (const Point at = ToPoint(event.x, event.y); at != screen.MousePosition())
    screen.MoveMouse(at);
  event.state == SDL_PRESSED ? screen.PressMouse(button) : screen.ReleaseMouse(button);
}

void DeliverKey(const SDL_KeyboardEvent& event, Screen& screen) {
  const Key key = ToKey(event.keysym.sym);
  if (key == Key::Unknown) return;
  // Repeats of a held key also come as SDL_KEYDOWN, so they reach the screen as further presses.
  event.state == SDL_PRESSED ? screen.PressKey(key) : screen.ReleaseKey(key);
}

std::string TakeText(char* text) {
  // SDL hands over the text, to be given back with SDL_free; that happens after the returned
  // string has been made. Null becomes an empty string.
  const std::unique_ptr<char, decltype(&SDL_free)> owned(text, SDL_free);
  return text ? text : "";
}

}  // namespace

// Owns the window and SDL's running time, but only refers to the state, screen and clipboard that
// are current when it is made, so these must outlive it.
struct DesktopWindow::Platform final : Clipboard::Backend {
  explicit Platform(SDL_Window* opened) : window(opened) {
    clipboard.SetBackend(this);
    state.SetWaker([type = SDL_RegisterEvents(1)] {
      // One waiting wake event is enough to end the sleep, so more calls do not fill the queue.
      // Deliver has no case for its type and drops it.
      if (SDL_HasEvent(type)) return;
      SDL_Event wake{.type = type};
      SDL_PushEvent(&wake);
    });
  }

  ~Platform() override {
    // The waker and the clipboard are cut off first, as both call SDL and the backend is this
    // object.
    state.SetWaker({});
    clipboard.SetBackend(nullptr);
    SDL_DestroyWindow(window);
    SDL_Quit();
  }

  std::string Read() override { return TakeText(SDL_GetClipboardText()); }
  void Write(const std::string& text) override { SDL_SetClipboardText(text.c_str()); }

  bool NeedsPresenting() const { return exposed || screen.IsDirty(); }

  void Present() {
    // A frame that comes too early stays due, and MillisecondsToSleep wakes the loop for it.
    if (!NeedsPresenting() || Clock::now() < nextFrame) return;
    nextFrame = Clock::now() + kFramePeriod;
    exposed = false;

    const Image& frame = screen.Frame();
    // Asked for at each frame, because a resize makes the earlier surface invalid.
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return;
    // Only the part that frame and surface share is copied, since their sizes can differ. With a
    // frame 800 wide and a surface 780 wide, 780 pixels of each row are copied while the source
    // still advances by 800.
    SDL_ConvertPixels(std::min(frame.Width(), surface->w), std::min(frame.Height(), surface->h),
                      SDL_PIXELFORMAT_RGB888, frame.Pixels().data(),
                      frame.Width() * static_cast<int>(sizeof(Pixel)), surface->format->format,
                      surface->pixels, surface->pitch);
    SDL_UpdateWindowSurface(window);
  }

  /// The input method is on only while someone takes text, or it would swallow the scene's keys.
  void UpdateInputMethod() {
    const auto focused = screen.Focused();
    const bool wanted = screen.IsInputMethodEnabled() && focused && focused->AcceptsText();
    if (wanted != (SDL_IsTextInputActive() == SDL_TRUE)) {
      wanted ? SDL_StartTextInput() : SDL_StopTextInput();
    }
    // Stores the new caret and compares the old one with it, so SDL is told only when the caret
    // has moved.
    if (wanted && std::exchange(caret, screen.Caret()) != screen.Caret()) {
      const SDL_Rect rect{static_cast<int>(caret.x), static_cast<int>(caret.y),
                          static_cast<int>(caret.width), static_cast<int>(caret.height)};
      SDL_SetTextInputRect(&rect);
    }
  }

  int MillisecondsToSleep() const {
    if (state.GetRuntime().ExitStatus()) return 0;
    Duration sleep = std::min(state.TimeUntilWork().value_or(kLongestSleep), kLongestSleep);
    // The frame may be overdue, which makes this negative; the clamp below turns it into no sleep.
    if (NeedsPresenting()) sleep = std::min(sleep, nextFrame - Clock::now());
    // Rounded up, since 0.4 ms cut down to 0 would keep the loop spinning until the time is
    // reached.
    return static_cast<int>(
        std::chrono::ceil<std::chrono::milliseconds>(std::max(sleep, Duration::zero())).count());
  }

  void Deliver(const SDL_WindowEvent& event) {
    switch (event.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        screen.Resize({static_cast<double>(event.data1), static_cast<double>(event.data2)});
        // A new size needs a new picture as well.
        [[fallthrough]];
      case SDL_WINDOWEVENT_EXPOSED:
        exposed = true;
        return;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        // Releases that happen while another window has the focus do not arrive here, so keys and
        // buttons would stay held.
        return screen.ReleaseAll();
    }
  }

  void Deliver(const SDL_Event& event) {
    switch (event.type) {
      case SDL_WINDOWEVENT:
        return Deliver(event.window);
      case SDL_MOUSEMOTION:
        return screen.MoveMouse(ToPoint(event.motion.x, event.motion.y));
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        return DeliverButton(event.button, screen);
      case SDL_MOUSEWHEEL:
        // A purely sideways turn has y = 0 and is dropped.
        if (event.wheel.y != 0) screen.TurnWheel(event.wheel.y);
        return;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        return DeliverKey(event.key, screen);
      case SDL_TEXTINPUT:
        return screen.CommitText(event.text.text);
      case SDL_TEXTEDITING:
        return screen.SetComposition(event.edit.text);
    }
  }

  SDL_Window* window;
  State& state = State::Current();
  Screen& screen = Use<Screen>();
  Clipboard& clipboard = Use<Clipboard>();
  Clock::time_point nextFrame;
  // True at first, so that a new window is filled even if the screen has not changed.
  bool exposed = true;
  Rect caret;
};

Result<std::unique_ptr<DesktopWindow>> DesktopWindow::Open(const std::string& title,
                                                           bool fitDisplay) {
  // Hints come before SDL_Init, which already reads some of them. This one keeps SDL from taking
  // over the interrupt and terminate signals.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The click that gives the window the focus is delivered too, not swallowed.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");

  const auto fail = [](std::string_view reason) {
    // The reason may point into SDL's own error buffer, so it is put into the error before
    // SDL_Quit.
    Error error = Fail("cannot open a window: {}", reason);
    SDL_Quit();
    return error;
  };
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail(SDL_GetError());
  // Without a display SDL falls back to a window that nobody can see.
  if (SDL_GetCurrentVideoDriver() == std::string_view("offscreen")) return fail("no display");

  Screen& screen = Use<Screen>();
  const SDL_Rect place = fitDisplay ? PlaceOnDisplay(screen.GetSize())
                                    : SDL_Rect{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                               static_cast<int>(screen.GetSize().width),
                                               static_cast<int>(screen.GetSize().height)};
  // Done before the window exists, so the first frame already has the window's size.
  screen.Resize({static_cast<double>(place.w), static_cast<double>(place.h)});
  const Size size = screen.GetSize();
  SDL_Window* window =
      SDL_CreateWindow(title.c_str(), place.x, place.y, place.w, place.h, SDL_WINDOW_RESIZABLE);
  if (!window) return fail(SDL_GetError());
  // Capped by the screen's own size, or SDL would enlarge a window opened smaller: 300 by 200
  // stays the minimum for such a screen.
  SDL_SetWindowMinimumSize(window, static_cast<int>(std::min(size.width, kSmallestWindow.width)),
                           static_cast<int>(std::min(size.height, kSmallestWindow.height)));
  return std::unique_ptr<DesktopWindow>(new DesktopWindow(std::make_unique<Platform>(window)));
}

DesktopWindow::DesktopWindow(std::unique_ptr<Platform> platform) : platform_(std::move(platform)) {}
// Defined here because Platform is incomplete in the header, where unique_ptr could not delete it.
DesktopWindow::~DesktopWindow() = default;

void DesktopWindow::SetTitle(const std::string& title) {
  SDL_SetWindowTitle(platform_->window, title.c_str());
}

void DesktopWindow::Raise() {
  SDL_RestoreWindow(platform_->window);
  SDL_RaiseWindow(platform_->window);
}

bool DesktopWindow::IsCloseWaiting() {
  // Gathers the events without removing any, so the quit event is still there for Step.
  SDL_PumpEvents();
  return SDL_HasEvent(SDL_QUIT) == SDL_TRUE;
}

void DesktopWindow::Step() {
  // Runs before Present, so that what the work changes can be shown in the same turn.
  platform_->state.RunPending();
  platform_->Present();
  platform_->UpdateInputMethod();

  SDL_Event event;
  bool closing = false;
  // Only the first call may sleep; the polls after it empty the queue without waiting.
  for (int got = SDL_WaitEventTimeout(&event, platform_->MillisecondsToSleep()); got;
       got = SDL_PollEvent(&event)) {
    closing |= event.type == SDL_QUIT;
    platform_->Deliver(event);
    // Repeated after each event, as a click or key may move the focus or the caret before the next
    // one is delivered.
    platform_->UpdateInputMethod();
  }
  // Emitted once, after the rest of the queue, however many quit events came.
  if (closing) closeRequested.Emit();
}

}  // namespace tovimar::gui
