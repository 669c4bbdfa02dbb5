#pragma once

#include <functional>

namespace tovimar::app {

/// What the command line asks for; it gives the exit status.
using Action = std::function<int()>;

Action ParseArguments(int argc, char** argv);

}  // namespace tovimar::app
