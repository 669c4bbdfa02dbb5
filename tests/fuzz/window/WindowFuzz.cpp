#include "Mod/DivivurOravEroruvAra/UI/Window/Window.h"
#include "engine/runtime/Runtime.h"
#include "engine/script/Script.h"
#include "tests/fuzz/Fuzz.h"
#include "tests/fuzz/FuzzRuntime.h"

using namespace tovimar;
using namespace std::chrono_literals;

// A window's template, as a world's script may give one: its elements are made, styled, laid out
// and drawn, and the window is closed again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  fuzz::EnterRuntime();
  Runtime& runtime = Runtime::Current();
  try {
    const auto window = ruz::ui::Window::Open(
        {.tpl = std::string(text), .width = ruz::ui::ScreenLength(320), .height = 240});
    runtime.Advance(50ms);
    window->CloseWindow();
  } catch (const script::ScriptError&) {
    // What the template's scripts do wrong reaches the caller of Show, as promised.
  }
  runtime.Settle();
  return 0;
}
