#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "Mod/DivivurOravEroruvAra/UI/Window/Window.h"
#include "bench/support/Report.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/Runtime.h"

namespace tovimar::ruz::ui {
namespace {

// With the window, `html`, a column, a row, a cell and its text, the tree is 20 deep.
constexpr int kWrappers = 14;
constexpr int kColumns = 6;
constexpr int kClasses = 39;
constexpr std::string_view kFrameRules = R"(
  html { height: 100%; background-color: #f4f6fa; color: #1f2937; font-size: 10px }
  .column { float: left; width: 210px; border: 1px solid #c3ccd9 }
  .row { display: flex; justify-content: space-between; height: 14px }
  .badge { position: absolute; right: 0px; width: 6px; height: 6px; background-color: #e11d48 }
  .end { float: right; width: 4px; height: 1px })";

// Five rules for the frame and five for each class: 200.
std::string Sheet() {
  std::string css(kFrameRules);
  for (int i = 0; i < kClasses; ++i) {
    css += fmt::format(R"(
      .c{0} {{ padding: 0 4px; background-color: #e8ed{0:02x}; border-radius: 3px }}
      .c{0}:hover {{ background-color: #2f6fed; color: #ffffff }}
      .row > .c{0} {{ margin-left: 1px }}
      .column .row:hover .c{0} {{ font-weight: bold }}
      html .c{0} + span {{ color: #3341{0:02x} }})",
                       i);
  }
  return css;
}

// A row is seven elements. Every tenth has a float and a badge beside it, so that the columns'
// children need ordering.
std::string Page(int rowsPerColumn) {
  std::string page = "<html>";
  for (int i = 0; i < kWrappers; ++i) page += "<div class='full-height'>";
  for (int column = 0, cell = 0; column < kColumns; ++column) {
    page += "<div class='column'>";
    for (int row = 0; row < rowsPerColumn; ++row) {
      page += "<div class='row'>";
      for (int i = 0; i < 3; ++i, ++cell) {
        page += fmt::format("<span class='c{}'>项目 {}</span>", cell % kClasses, cell % 1000);
      }
      page += "</div>";
      if (row % 10 == 0) {
        page += fmt::format("<p class='badge' style='top: {}px'/><p class='end'/>", row * 14);
      }
    }
    page += "</div>";
  }
  for (int i = 0; i < kWrappers; ++i) page += "</div>";
  return page + "</html>";
}

std::shared_ptr<Window> Open(const std::string& page) {
  auto window = std::make_shared<Window>();
  window->GetStyleManager().AddStyleSheetByString(Sheet());
  window->Show({.tpl = page});
  return window;
}

void Close(Window& window) {
  window.CloseWindow();
  Runtime::Current().Settle();
}

double CountElements(Window& window) {
  double count = 0;
  window.ForEach([&count](Element&) { ++count; });
  return count;
}

double MeasureLayout(Window& window) {
  return bench::SteadyMilliseconds([&] { window.UpdateLayout(true); });
}

// Each takes its best round, so that other work on the machine does not tilt the ratio. `time`
// times one layout.
double MeasureLayoutRatio(Window& small, Window& large,
                          double (*time)(const std::function<void()>&)) {
  constexpr int kRounds = 60;
  const auto measure = [time](Window& window) {
    window.UpdateLayout(true);
    return time([&] { window.UpdateLayout(true); });
  };
  double bestSmall = measure(small);
  double bestLarge = measure(large);
  for (int round = 1; round < kRounds; ++round) {
    bestSmall = std::min(bestSmall, measure(small));
    bestLarge = std::min(bestLarge, measure(large));
  }
  return bestLarge / bestSmall;
}

double MeasurePaint() {
  gui::Screen& screen = Use<gui::Screen>();
  return bench::SteadyMilliseconds([&] {
    screen.Invalidate();
    screen.Frame();
  });
}

// Every move lands on another row, and every fourth in another column.
double MeasureMouseMove() {
  int step = 0;
  return bench::SteadyMilliseconds([&] {
    ++step;
    Use<gui::Screen>().MoveMouse({step * 53 % 1260 + 1.0, step * 17 % 640 + 1.0});
  });
}

double MeasureGrowthInMegabytes() {
  const std::string page = Page(2);
  const auto cycle = [&page](int times) {
    for (int i = 0; i < times; ++i) Close(*Open(page));
    return static_cast<double>(bench::ResidentBytes()) / (1 << 20);
  };
  const double warm = cycle(200);
  return std::max(0.0, cycle(1000) - warm);
}

void Run() {
  constexpr int kRows = 46;
  // First, so that it cannot hide in the memory that the large trees have given back.
  bench::AtMost("growth over 1,000 show-and-close cycles", MeasureGrowthInMegabytes(), 1, "MB");

  std::shared_ptr<Window> window;
  bench::Note("open", bench::Milliseconds([&] { window = Open(Page(kRows)); }), "ms");
  bench::Note("size of the tree", CountElements(*window), "elements");
  bench::AtMost("restyle and layout", MeasureLayout(*window), 16, "ms");
  bench::AtMost("paint", MeasurePaint(), 16, "ms");
  bench::AtMost("mouse move", MeasureMouseMove(), 1, "ms");

  const auto large = Open(Page(10 * kRows + 4));
  bench::Note("size of the large tree", CountElements(*large), "elements");
  // Right after a layout the small tree is in the processor's cache and the large one is not. The
  // large tree has 9.97 times the elements, so a linear layout lands on either side of 10.
  bench::Note("its restyle and layout, the small one cached",
              MeasureLayoutRatio(*window, *large, bench::Milliseconds), "times");
  bench::AtMost("its restyle and layout",
                MeasureLayoutRatio(*window, *large, bench::ColdMilliseconds), 12, "times");
  Close(*large);
  Close(*window);
}

}  // namespace
}  // namespace tovimar::ruz::ui

int main() {
  using namespace tovimar;
  Runtime runtime({.dataFolder = std::filesystem::temp_directory_path()});
  const State::Scope scope(runtime.Main());
  ruz::ui::Run();
}
