#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

/// A benchmark is a program that measures and prints one row for each figure.
namespace tovimar::bench {

/// Prints the name, the figure, the target, and "met" or "missed"; gives whether it was met, for a
/// benchmark whose run fails when that target is missed.
bool AtMost(std::string_view name, double figure, double target, std::string_view unit);
bool AtLeast(std::string_view name, double figure, double target, std::string_view unit);
/// A figure that has no target.
void Note(std::string_view name, double figure, std::string_view unit);

/// The real time of one run of `work`.
double Milliseconds(const std::function<void()>& work);
/// The same, begun with the processor's caches emptied of what `work` reads. A small tree is
/// otherwise still in the cache from the step before while a large one is read from memory, and
/// the ratio of the two would count the size of the cache as much as the growth of the work.
double ColdMilliseconds(const std::function<void()>& work);
/// The real time that `work` takes when Google Benchmark repeats it until the figure is steady.
double SteadyMilliseconds(const std::function<void()>& work);
/// This process's processor time and resident memory so far.
double CpuSeconds();
std::size_t ResidentBytes();

}  // namespace tovimar::bench
