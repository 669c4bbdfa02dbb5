#pragma once

#include <cstdint>

// Each figure is measured in the one state of the benchmark, whose data folder is a scratch one.

namespace tovimar::bench {

/// A page through QuickWindow: opened, refreshed and resized within a frame.
void MeasureWindows();
/// LoadFiles and MoveZipToFolder against git and unzip.
void MeasureWorldFiles();
void MeasureCache();
/// An upload to the object storage of a lumiko-local started on that port.
void MeasureUpload(std::uint16_t port);
/// The tag game's contact test of one frame, with few and with many players.
void MeasureTagGame();

}  // namespace tovimar::bench
