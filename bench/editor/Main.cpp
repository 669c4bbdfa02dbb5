#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <fmt/format.h>
#include <malloc.h>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blockly.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Helper.h"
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
  double load = 1e9, layout = 1e9, generate = 1e9, save = 1e9;
};

using Timer = double (*)(const std::function<void()>&);

/// Keeps the best of each step of one round in `best`.
void Measure(Blockly& editor, const std::string& xml, Timer time, Steps& best) {
  best.load = std::min(best.load, time([&] { editor.LoadFromXmlNodeText(xml); }));
  best.layout = std::min(best.layout, time([&] { editor.GetBlocks().front()->UpdateLayout(); }));
  best.generate = std::min(best.generate, time([&] { editor.GetCode(); }));
  std::string saved;
  best.save = std::min(best.save, time([&] { saved = editor.SaveToXmlNodeText(); }));
  editor.ClearBlocks();
  Runtime::Current().Settle();
}

/// The best of a few rounds of each step at both lengths, the rounds of the two taken in turn, so
/// that other work on the machine does not tilt the ratios.
std::pair<Steps, Steps> MeasureBoth(Blockly& editor, Timer time) {
  constexpr int kRounds = 4;
  const std::string small = ChainXml(kChain);
  const std::string large = ChainXml(10 * kChain);
  std::pair<Steps, Steps> best;
  for (int round = 0; round < kRounds; ++round) {
    Measure(editor, small, time, best.first);
    Measure(editor, large, time, best.second);
  }
  return best;
}

/// What the heap holds for each chain element of a loaded workspace, and at most while loading.
struct Held {
  double loaded = 0;
  double loading = 0;
};

Held MeasureHeld(Blockly& editor, int length) {
  const std::string xml = ChainXml(length);
  editor.ClearBlocks();
  Runtime::Current().Settle();
  const auto inUse = [] { return static_cast<double>(mallinfo2().uordblks); };
  const double before = inUse();
  editor.LoadFromXmlNodeText(xml);
  Held held{.loaded = (inUse() - before) / length};
  editor.ClearBlocks();
  Runtime::Current().Settle();
  // The XML tree and the blocks together, at the end of reading, before the tree is let go.
  auto document = Helper::XmlString2Node(xml);
  editor.LoadFromXmlNode(document->Child("Blockly"));
  held.loading = (inUse() - before) / length;
  Helper::Dismantle(*document);
  editor.ClearBlocks();
  Runtime::Current().Settle();
  return held;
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

  Steps warmUp;
  Measure(editor, ChainXml(kChain), bench::Milliseconds, warmUp);  // the font and the allocator
  const auto [small, large] = MeasureBoth(editor, bench::Milliseconds);
  bench::AtMost("load a chain of 2,000 blocks", small.load, kStepTarget, "ms");
  bench::AtMost("lay it out", small.layout, kStepTarget, "ms");
  bench::AtMost("generate its code", small.generate, kStepTarget, "ms");
  bench::AtMost("save it", small.save, kStepTarget, "ms");
  const Held held = MeasureHeld(editor, kChain);
  bench::Note("memory a chain element holds once loaded", held.loaded, "bytes");
  bench::Note("and at most while it is read, its XML tree with it", held.loading, "bytes");
  // Right after the step before, 2,000 blocks are still in the processor's cache and 20,000 are
  // not: these ratios count the cache as well as the work.
  bench::Note("load 20,000 against 2,000, the small one cached", large.load / small.load, "times");
  bench::Note("lay out 20,000 against 2,000, the small one cached", large.layout / small.layout,
              "times");
  bench::Note("generate 20,000 against 2,000, the small one cached",
              large.generate / small.generate, "times");
  bench::Note("save 20,000 against 2,000, the small one cached", large.save / small.save, "times");
  const auto [coldSmall, coldLarge] = MeasureBoth(editor, bench::ColdMilliseconds);
  // Generating stays well within 10 times. A load writes some 6 KB a chain element, its blocks and
  // the XML tree they are read from, which for the small workspace stays in the cache and for the
  // large one goes out to memory; a load, a layout and a save, linear in their work, end on either
  // side of 10 times.
  bench::AtMost("load 20,000 against 2,000", coldLarge.load / coldSmall.load, 11, "times");
  bench::AtMost("lay out 20,000 against 2,000", coldLarge.layout / coldSmall.layout, 12, "times");
  bench::AtMost("generate 20,000 against 2,000", coldLarge.generate / coldSmall.generate, 10,
                "times");
  bench::AtMost("save 20,000 against 2,000", coldLarge.save / coldSmall.save, 12, "times");
  const DragFrames drag = MeasureDrag(editor);
  bench::AtMost("first frame of a drag across 500 blocks", drag.first, 16, "ms");
  bench::AtMost("slowest frame after it", drag.slowestLater, 16, "ms");
  window->CloseWindow();
  Runtime::Current().Settle();
}

}  // namespace
}  // namespace tovimar::ruz::blockly

int main() {
  // The heap keeps what a step gives back, and large blocks come from it too. Whether the allocator
  // hands memory to the system and takes it back page by page in the step after depends on what
  // happens to lie at the top of the heap, which changes with unrelated changes to the program: in
  // one build of the same code the runs took some 70,000 page faults more than in the next, and a
  // load or a save of 20,000 blocks grew 12 to 15 times instead of about 10.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  using namespace tovimar;
  Runtime runtime({.dataFolder = std::filesystem::temp_directory_path()});
  const State::Scope scope(runtime.Main());
  ruz::blockly::Run();
}
