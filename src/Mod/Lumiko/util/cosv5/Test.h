#pragma once

#include <functional>
#include <string>

#include "engine/core/Lifetime.h"

// A check of the uploader against a real store, run by hand as "/cosv5test [key]": a client of its
// own asks twice whether one object of the staging bucket exists, once with the prefix given apart
// and once inside the key, and logs both answers. Nothing else loads it.

namespace tovimar::lumiko::cosv5::Test {

/// The object asked for when the command names none.
inline constexpr char kDefaultKey[] = "cosv5test.png";
inline constexpr char kPrefix[] = "test/2020/";

/// Gets each logged line as well; false when no credentials came, which is logged too.
bool Start(const std::string& key = kDefaultKey,
           std::function<void(const std::string& line)> logged = {});

/// Offers the command "/cosv5test" to whoever types it.
void Register(Lifetime& owner);

}  // namespace tovimar::lumiko::cosv5::Test
