/*
 * Drives a desktop window through SDL's event queue and checks what comes out: clicks, keys and
 * text at the Screen, a stopped script, work posted from a thread, the clipboard and the window's
 * place. The fixture opens the window before each test. Events wait in the queue until Step takes
 * them, so a test pushes first, then steps, then looks at the Screen or at what its handlers
 * noted.
 */
#include <cstring>
#include <limits>
#include <thread>

#include <SDL.h>

#include "engine/gui/Clipboard.h"
#include "engine/gui/Screen.h"
#include "engine/gui/desktop/DesktopWindow.h"
#include "engine/script/Binding.h"
#include "engine/script/Interpreter.h"
#include "engine/script/Table.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/gui/Widgets.h"

namespace tovimar::gui {
namespace {

using test::Button;

/// On SDL's driver without a display, with events put into its queue.
class DesktopWindowTest : public test::RuntimeTest {
 protected:
  void SetUp() override {
    // SDL picks its video driver when video starts, so the hint must come before Open. The
    // override priority makes it win over a driver named in the environment.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    auto opened = DesktopWindow::Open("test");
    ASSERT_TRUE(opened) << opened.Message();
    window_ = *std::move(opened);
  }

  void Deliver(std::initializer_list<SDL_Event> events) {
    // The list's elements are const and SDL_PushEvent wants a mutable pointer, hence the copy. SDL
    // copies the event in turn, so the loop variable may die.
    for (SDL_Event event : events) SDL_PushEvent(&event);
    window_->Step();
  }

  Screen& screen_ = Use<Screen>();
  std::unique_ptr<DesktopWindow> window_;
};

TEST_F(DesktopWindowTest, PassesInputOn) {
  const auto button = screen_.Root().Add<Button>();
  button->Place({10, 10, 20, 20});
  button->SetAcceptsText(true);
  button->Focus();
  Deliver({{.type = SDL_USEREVENT}});
  std::vector<std::string> seen;
  button->onClick.Connect([&] { seen.push_back("click"); }).Detach();
  window_->closeRequested.Connect([&] { seen.push_back("close"); }).Detach();
  const auto filter = screen_.AddKeyFilter([&](KeyEvent& event) {
    seen.push_back(
        fmt::format("{}{}{}", event.modifiers.control ? "^" : "", KeyName(event.key), event.text));
  });

  const auto mouse = [](Uint32 type, Uint8 state) {
    return SDL_Event{
        .button = {.type = type, .button = SDL_BUTTON_LEFT, .state = state, .x = 15, .y = 15}};
  };
  // The event's own modifier field stays zero, so the "^" expected below can come only from the
  // right control key pressed before. No key is released here: Z is still down when the focus is
  // lost.
  const auto key = [](SDL_Keycode code) {
    return SDL_Event{.key = {.type = SDL_KEYDOWN, .state = SDL_PRESSED, .keysym = {.sym = code}}};
  };
  SDL_Event text{.text = {.type = SDL_TEXTINPUT}};
  std::strcpy(text.text.text, "你好");
  Deliver({mouse(SDL_MOUSEBUTTONDOWN, SDL_PRESSED),
           mouse(SDL_MOUSEBUTTONUP, SDL_RELEASED),
           text,
           key(SDLK_F12),
           key(SDLK_RCTRL),
           key(SDLK_z),
           {.type = SDL_QUIT}});
  // F12 came before control and has no "^", while the control key's own press already carries it.
  EXPECT_THAT(seen,
              testing::ElementsAre("click", "你好", "DIK_F12", "^DIK_RCONTROL", "^DIK_Z", "close"));

  Deliver({{.window = {.type = SDL_WINDOWEVENT, .event = SDL_WINDOWEVENT_FOCUS_LOST}},
           {.window = {.type = SDL_WINDOWEVENT,
                       .event = SDL_WINDOWEVENT_SIZE_CHANGED,
                       .data1 = 800,
                       .data2 = 600}}});
  EXPECT_FALSE(screen_.IsKeyDown(Key::Z));
  EXPECT_EQ(screen_.GetSize(), (Size{800, 600}));
}

TEST_F(DesktopWindowTest, ClosingTheWindowStopsAScriptThatHoldsTheLoop) {
  script::Interpreter& interpreter = Use<script::Interpreter>();
  // Compiled, the loop spends the default instructions in about the monitor's first period: only
  // the close may end it here.
  script::Limits limits = interpreter.GetLimits();
  limits.instructions = std::numeric_limits<std::int64_t>::max() / 2;
  interpreter.SetLimits(limits);
  interpreter.SetMonitor([this, stop = interpreter.GetStopper()] {
    if (window_->IsCloseWaiting()) stop();
  });
  const auto globals = script::NewGlobals();
  globals->Set("close", script::Wrap([] {
                 SDL_Event quit{.type = SDL_QUIT};
                 SDL_PushEvent(&quit);
               }));
  EXPECT_THAT(script::Run("close() while true do end", "spin", globals).Message(),
              testing::HasSubstr("the script was stopped"));
  bool closed = false;
  window_->closeRequested.Connect([&] { closed = true; }).Detach();
  // The monitor only looked at the waiting close and did not use it up, so this step still finds
  // it and reports it.
  window_->Step();
  EXPECT_TRUE(closed);
  // The monitor captures this fixture, so it is taken out before the fixture goes.
  interpreter.SetMonitor(nullptr);
}

TEST_F(DesktopWindowTest, RunsWorkFromOtherThreadsAndSharesTheClipboard) {
  // The capture is evaluated on the test's thread, so the new thread never asks for the current
  // State itself. Were the posted work not run by Step, the loop below would not end.
  const std::jthread poster([mailbox = State::Current().GetMailbox()] {
    mailbox.Post([] {
      Use<Clipboard>().SetText("复制");
      Runtime::Current().RequestExit();
    });
  });
  while (!GetRuntime().ExitStatus()) window_->Step();

  const std::unique_ptr<char, decltype(&SDL_free)> system(SDL_GetClipboardText(), SDL_free);
  EXPECT_STREQ(system.get(), "复制");
  // No step follows before the read, so the clipboard has to ask the system and not return the
  // text it set last.
  SDL_SetClipboardText("outside");
  EXPECT_EQ(Use<Clipboard>().GetText(), "outside");
}

// The driver's display is 1024 by 768: the default window of 1280 by 720 would hang off its sides,
// and with it the pages' edges.
TEST_F(DesktopWindowTest, AFirstWindowFitsTheDisplayItOpensOn) {
  SDL_Rect display;
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &display), 0);
  ASSERT_LT(display.w, 1280);
  const Size size = screen_.GetSize();
  EXPECT_LE(size.width, display.w);
  EXPECT_GT(size.width, display.w * 0.9);
  EXPECT_EQ(size.height, 720);
  int x = -1;
  int y = -1;
  // SDL numbers windows from 1. Starting at -1 lets a failed lookup fail the checks, as the
  // display begins at 0.
  SDL_GetWindowPosition(SDL_GetWindowFromID(1), &x, &y);
  EXPECT_GE(x, display.x);
  EXPECT_GT(y, display.y) << "its title bar is seen too";
}

}  // namespace
}  // namespace tovimar::gui
