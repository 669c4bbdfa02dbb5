#pragma once

#include <functional>
#include <span>
#include <string>

namespace tovimar::host {

/// Fetches the assets that this machine lacks from under `address` into the data folder, where
/// fs::FindResource finds them. `onFinished` comes later, also when some could not be had.
void PreloadAssets(const std::string& address, std::span<const std::string> names,
                   std::function<void()> onFinished);

}  // namespace tovimar::host
