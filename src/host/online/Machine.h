#pragma once

#include <cstdint>
#include <string>

/// Facts about the computer, for the services that ask.
namespace tovimar::host::Machine {

/// The same in every run, and telling nothing else; "" for a machine without network hardware.
std::string Id();
std::int64_t TotalMemoryMegabytes();
/// The graphics driver's name, or "none".
std::string VideoCard();

}  // namespace tovimar::host::Machine
