/*
 * Checks that reading a list from the store costs about the same however long it is, by typed key
 * and by path, and that counting statistics through the filters stays cheap. Everything runs in
 * one runtime's main state, and a wrong result aborts.
 */
#include <cstdlib>

#include "Mod/VudodUrove/filters/Filters.h"
#include "Mod/VudodUrove/store/Store.h"
#include "bench/support/Report.h"
#include "engine/runtime/Runtime.h"
#include "host/core/Filters.h"

namespace tovimar::vudod {
namespace {

void Require(bool holds) {
  if (!holds) std::abort();
}

// The list is read once before timing, so first-read work stays out. A read that copied the rows
// would grow with them and far exceed the ratio of 2.
void CompareReads(std::string_view name, std::size_t (*readLength)()) {
  const auto measure = [readLength](std::size_t rows) {
    const WorldInstance row = GenerateWorldInstance({.text = "house", .wvProjectId = 7});
    Use<Store>().Set(keys::kCompareWorldList, WorldList(rows, row));
    Require(readLength() == rows);
    return bench::SteadyMilliseconds([&] { Require(readLength() == rows); });
  };
  bench::AtMost(fmt::format("{} store read, 10,000 rows against 10", name),
                measure(10'000) / measure(10), 2, "x");
}

void MeasureStatistics() {
  constexpr int kCalls = 100'000;
  Lifetime installed;
  Filters::Init(installed);
  const double milliseconds = bench::Milliseconds([] {
    for (int i = 0; i < kCalls; ++i)
      host::ApplyFilters("user_event_stat", {"block", "create:62", 1});
  });
  // An exact count shows that no call was lost or counted twice.
  Require(Use<Store>().Get(keys::kBlockCount) == kCalls);
  bench::AtMost("100,000 user_event_stat calls", milliseconds, 500, "ms");
}

void Run() {
  Runtime runtime(Environment{});
  const State::Scope scope(runtime.Main());
  CompareReads("typed", [] { return Use<Store>().View(keys::kCompareWorldList)->size(); });
  CompareReads("dynamic", [] { return Use<Store>().Get("world/compareWorldList").Items().size(); });
  MeasureStatistics();
}

}  // namespace
}  // namespace tovimar::vudod

int main() { tovimar::vudod::Run(); }
