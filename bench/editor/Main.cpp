#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blockly.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Window.h"
#include "bench/support/Report.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/Runtime.h"

namespace tovimar::ruz::blockly {
namespace {

constexpr int kChain = 2000;
constexpr double kStepTarget = 100;

/// A chain of global assignments, each with a number plugged into it.
std::string ChainXml(int length) {
  std::string text = "<Blockly offsetX=\"0\" offsetY=\"0\">";
  for (int i = 0; i < length; ++i) {
    text += fmt::format(
        "<Block type=\"Var_Global_Set\" leftUnitCount=\"120\" topUnitCount=\"0\">"
        "<Field name=\"varname\" label=\"v{0}\" value=\"v{0}\"/>"
        "<Input name=\"varvalue\" label=\"\" value=\"\"><Block type=\"number\">"
        "<Field name=\"field_number\" label=\"{0}\" value=\"{0}\"/></Block></Input>",
        i);
  }
  for (int i = 0; i < length; ++i) text += "</Block>";
  return text + "</Blockly>";
}

struct Steps {
  double load, layout, generate, save;
};

/// The best of a few rounds of each step, so that other work on the machine does not tilt the
/// ratios.
Steps Measure(Blockly& editor, int length) {
  constexpr int kRounds = 3;
  const std::string xml = ChainXml(length);
  Steps best{1e9, 1e9, 1e9, 1e9};
  for (int round = 0; round < kRounds; ++round) {
    best.load = std::min(best.load, bench::Milliseconds([&] { editor.LoadFromXmlNodeText(xml); }));
    best.layout = std::min(
        best.layout, bench::Milliseconds([&] { editor.GetBlocks().front()->UpdateLayout(); }));
    best.generate = std::min(best.generate, bench::Milliseconds([&] { editor.GetCode(); }));
    std::string saved;
    best.save =
        std::min(best.save, bench::Milliseconds([&] { saved = editor.SaveToXmlNodeText(); }));
    editor.ClearBlocks();
    Runtime::Current().Settle();
  }
  return best;
}

struct DragFrames {
  /// Takes the block off the picture of the rest of the workspace.
  double first = 0;
  double slowestLater = 0;
};

/// The frames while a block is dragged across a workspace of 500 blocks.
DragFrames MeasureDrag(Blockly& editor) {
  editor.ClearBlocks();
  for (int i = 0; i < 500; ++i) {
    BlockPtr block = editor.GetBlockInstanceByType(i % 2 ? "Var_Define" : "Math:TwoOp");
    block->SetLeftTopUnitCount(110 + (i % 25) * 7, (i / 25) * 8);
    block->UpdateLayout();
    editor.AddBlock(block);
  }
  gui::Screen& screen = Use<gui::Screen>();
  const gui::Point corner =
      editor.GetScreenPos() + (editor.GetContentGeometry().Position() - editor.GetPosition());
  const BlockPtr dragged = editor.GetBlocks().back();
  const gui::Point from = corner + gui::Point{dragged->Left() + 10.0, dragged->Top() + 3.0};
  screen.MoveMouse(from);
  screen.PressMouse();
  screen.Frame();
  DragFrames frames;
  for (int step = 1; step <= 120; ++step) {
    const double frame = bench::Milliseconds([&] {
      screen.MoveMouse(from + gui::Point{-step * 2.0, step * 3.0});
      screen.Frame();
    });
    // The drag begins at the second step, 4 pixels from the press.
    if (step <= 2) {
      frames.first = std::max(frames.first, frame);
    } else {
      frames.slowestLater = std::max(frames.slowestLater, frame);
    }
  }
  screen.ReleaseMouse();
  return frames;
}

void Run() {
  Blockly::Register();
  auto window = std::make_shared<ui::Window>();
  window->Show({.tpl = R"(<html><Blockly id="b" style="width: 1280px; height: 720px"/></html>)"});
  auto& editor = dynamic_cast<Blockly&>(*window->GetElementById("b"));

  Measure(editor, kChain);  // warms the caches and the font
  const Steps small = Measure(editor, kChain);
  const Steps large = Measure(editor, 10 * kChain);
  bench::AtMost("load a chain of 2,000 blocks", small.load, kStepTarget, "ms");
  bench::AtMost("lay it out", small.layout, kStepTarget, "ms");
  bench::AtMost("generate its code", small.generate, kStepTarget, "ms");
  bench::AtMost("save it", small.save, kStepTarget, "ms");
  bench::AtMost("load 20,000 against 2,000", large.load / small.load, 12, "times");
  bench::AtMost("lay out 20,000 against 2,000", large.layout / small.layout, 12, "times");
  bench::AtMost("generate 20,000 against 2,000", large.generate / small.generate, 12, "times");
  bench::AtMost("save 20,000 against 2,000", large.save / small.save, 12, "times");
  const DragFrames drag = MeasureDrag(editor);
  bench::AtMost("first frame of a drag across 500 blocks", drag.first, 16, "ms");
  bench::AtMost("slowest frame after it", drag.slowestLater, 16, "ms");
  window->CloseWindow();
  Runtime::Current().Settle();
}

}  // namespace
}  // namespace tovimar::ruz::blockly

int main() {
  using namespace tovimar;
  Runtime runtime({.dataFolder = std::filesystem::temp_directory_path()});
  const State::Scope scope(runtime.Main());
  ruz::blockly::Run();
}
