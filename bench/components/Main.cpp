#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "Mod/DivivurOravEroruvAra/UI/Vue/Vue.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/TextArea.h"
#include "bench/support/Report.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/Runtime.h"

namespace tovimar::ruz::ui {
namespace {

constexpr std::string_view kList = R"html(
<template style="width: 100%; height: 100%; overflow-y: auto">
  <div class="row" v-for="row in rows" v-bind:title="row.name" onclick="Pick(row)">
    <div class="cell">{{index}}. {{row.name}}</div>
    <div class="cell">{{row.score}}</div>
    <div class="cell" v-show="row.score > 500">{{row.owner}}</div>
  </div>
</template>
<script>function Pick(row) picked = row end</script>
<style scoped="true">
  .row { display: flex; width: 100%; height: 24px }
  .cell { width: 200px; height: 24px }
</style>)html";

/// Of each row of the template above.
constexpr int kBindingsPerRow = 5;

List MakeRows(int count, int offset = 0) {
  List rows;
  for (int i = offset; i < offset + count; ++i) {
    rows.push_back(Record{{"name", fmt::format("世界 {}", i)}, {"score", i}, {"owner", "admin"}});
  }
  return rows;
}

std::shared_ptr<Vue> OpenList(const List& rows) {
  return Window::Open<Vue>(
      {.tpl = std::string(kList), .G = Record{{"GlobalScope", Record{{"rows", rows}}}}});
}

void Close(Window& window) {
  window.CloseWindow();
  Runtime::Current().Settle();
}

double MeasureGrowthInMegabytes() {
  const List rows = MakeRows(20);
  const auto cycle = [&](int times) {
    for (int i = 0; i < times; ++i) Close(*OpenList(rows));
    return static_cast<double>(bench::ResidentBytes()) / (1 << 20);
  };
  const double warm = cycle(500);
  return std::max(0.0, cycle(1000) - warm);
}

/// The middle one of several runs, each closed before the next.
double MeasureOpening() {
  const List rows = MakeRows(1000);
  std::array<double, 7> runs{};
  for (double& run : runs) {
    std::shared_ptr<Vue> window;
    run = bench::Milliseconds([&] { window = OpenList(rows); });
    Close(*window);
  }
  std::ranges::sort(runs);
  return runs[runs.size() / 2];
}

double MeasureReplacing() {
  const auto window = OpenList(MakeRows(1000));
  int offset = 0;
  const double time = bench::SteadyMilliseconds([&] {
    window->GetGlobalScope()->Update("rows", MakeRows(1000, ++offset));
    Runtime::Current().Settle();
  });
  Close(*window);
  return time;
}

double MeasureOneWrite() {
  const auto window = OpenList(MakeRows(10'000 / kBindingsPerRow));
  const ScopePtr row = Scope::New(Scope::New(window->GetGlobalScope()->Get("rows"))->Get(1000));
  int score = 1000;
  const double time = bench::SteadyMilliseconds([&] {
    row->Set("score", ++score);
    Runtime::Current().Settle();
  });
  const auto controls = window->GetNativeWindow()->ListControls();
  if (std::ranges::count(controls, std::to_string(score), &gui::Control::label) == 0) {
    throw std::logic_error("the write has not reached the page");
  }
  Close(*window);
  return time;
}

/// A character is typed at the end of 100 KB, and the screen drawn.
double MeasureKeyPress() {
  std::string text;
  while (text.size() < 100'000) text += "白日依山尽，黄河入海流。欲穷千里目，更上一层楼。";
  const auto window =
      Window::Open<Vue>({.tpl = R"(<template><textarea id="text" v-model="form.text"
                                     style="width: 800px; height: 600px"/></template>)",
                         .G = Record{{"GlobalScope", Record{{"form", Record{{"text", text}}}}}}});
  auto& area = static_cast<TextArea&>(*window->GetElementById("text"));
  area.FocusIn();
  area.AdjustCursorAt(std::ssize(text));

  auto& screen = Use<gui::Screen>();
  const double time = bench::SteadyMilliseconds([&] {
    screen.CommitText("好");
    Runtime::Current().Settle();
    screen.Frame();
  });
  if (!window->GetGlobalScope()->GetData("form")["text"].TextOr().ends_with("好")) {
    throw std::logic_error("the key has not reached the data");
  }
  Close(*window);
  return time;
}

void Run() {
  // First, so that it cannot hide in the memory that the long lists have given back.
  bench::AtMost("growth over 1,000 component pages", MeasureGrowthInMegabytes(), 1, "MB");
  bench::AtMost("open a v-for of 1,000 rows", MeasureOpening(), 100, "ms");
  bench::AtMost("one write among 10,000 bindings", MeasureOneWrite() * 1000, 1000, "us");
  bench::AtMost("a key in a text area of 100 KB", MeasureKeyPress(), 16, "ms");
  bench::Note("replace all of 1,000 rows", MeasureReplacing(), "ms");
}

}  // namespace
}  // namespace tovimar::ruz::ui

int main() {
  using namespace tovimar;
  Runtime runtime(
      {.dataFolder = std::filesystem::temp_directory_path(), .assetFolder = DefaultAssetFolder()});
  const State::Scope scope(runtime.Main());
  ruz::ui::Run();
}
