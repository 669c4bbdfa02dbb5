#pragma once

#include <string>

#include "engine/core/Value.h"

// The user's titles, as far as the head display needs them; the titles page is not here yet.
namespace tovimar::lumiko::Title {

/// `title_name` of the signed-in user's current title, or nil.
Value GetCurTitleName();
/// The image strings of the head display's title plate and membership badge.
std::string GetTitleBG();
std::string GetVipBG();

}  // namespace tovimar::lumiko::Title
