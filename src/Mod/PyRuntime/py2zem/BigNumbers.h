#pragma once

#include "engine/core/Value.h"

// Python's whole numbers past the script's exact range. The runtime library keeps a whole number
// within 2^53 as a script number and a larger one as a `BigInteger`; every operation here takes
// either kind and gives back a script number whenever the result fits, so the library never meets
// a big one that a script number could hold.

namespace tovimar::pyruntime {

/// The table of functions that the runtime library calls for big whole numbers: `add(a, b)` and
/// likewise `sub`, `mul`, `floordiv`, `mod`, `pow`, `and`, `or`, `xor`, `lshift` and `rshift`;
/// `neg`, `invert`, `compare(a, b)` (-1, 0 or 1, also against a float), `text(a, base)`,
/// `parse(text, base)` (nil for a text that is no number), `from_float`, `to_float` (infinity
/// when it is too large) and `power_mod(a, b, m)`. Each gives nil for operands that it does not
/// take.
Value BigNumberFunctions();

}  // namespace tovimar::pyruntime
