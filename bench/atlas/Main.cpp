/*
 * Times lookups in the sprite atlas inside a runtime made current for the main state. One lookup
 * by area name is timed first and only noted, so work done on first use falls there rather than in
 * the loops. Two loops of a thousand calls then hold the cost of one sprite address to 5 µs.
 */
#include <filesystem>

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "bench/support/Report.h"
#include "engine/runtime/Runtime.h"

int main() {
  using namespace tovimar;
  Runtime runtime(
      {.dataFolder = std::filesystem::temp_directory_path(), .assetFolder = DefaultAssetFolder()});
  const State::Scope scope(runtime.Main());

  bench::Note("read the sprite atlas",
              bench::Milliseconds([] { (void)lumiko::atlas::FindArea("mainFrame"); }), "ms");
  constexpr int kCalls = 1000;
  std::size_t length = 0;
  // The total is in milliseconds, so times 1000 and over the call count gives µs for one call: 3
  // ms for 1000 calls is 3 µs.
  const double nineSlice = bench::SteadyMilliseconds([&] {
    for (int i = 0; i < kCalls; ++i) {
      length += lumiko::atlas::GetIconUrl("funcKeyboard", "funckeyboard_homeland_squarebtn_01.png")
                    .size();
    }
  });
  // A page of the main screen asks for some fifty sprites each time it is built.
  bench::AtMost("GetIconUrl of a nine-slice sprite", nineSlice * 1000 / kCalls, 5, "µs");
  const double plain = bench::SteadyMilliseconds([&] {
    for (int i = 0; i < kCalls; ++i)
      length += lumiko::atlas::GetIconUrl("mainFrame", "main_icon_up.png").size();
  });
  bench::AtMost("GetIconUrl of a plain sprite", plain * 1000 / kCalls, 5, "µs");
  // Summing the lengths uses every result, and a total of zero, when no address came back, fails
  // the run.
  return length > 0 ? 0 : 1;
}
