#pragma once

namespace tovimar::script::detail {

class Machine;

/// Makes `find`, `match`, `gmatch` and `gsub` of the string library count against the Budget.
/// The library's matcher cannot be interrupted and may backtrack for ever, so each search is first
/// rehearsed with a Pattern, which takes the same steps and counts them.
void MeterSearches(Machine& machine);

}  // namespace tovimar::script::detail
