#pragma once

#include <functional>
#include <string>

#include "engine/core/Value.h"
#include "engine/gui/Geometry.h"
#include "host/ui/WindowFrame.h"

// The education client's frames for the host's window tag: "center", "thin" and "mc", "modal".
// Each turns what the tag gives into the parts of the frame; the host's tag draws them and lays
// the tag's children into the content area.
namespace tovimar::lumiko::kx_caldra_window {

struct FrameArgs {
  /// The tag's attributes: `width`, `height`, `title_text`, `title`, `title_height`,
  /// `close_height`, `onclose`, `background`.
  Record attr;
  /// Evaluates the `title` attribute as a bound expression of the page.
  std::function<std::string(const Value&)> evaluate;
  /// The place that the host gives the tag.
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  /// The tag's style record; the center frame reads `showline`.
  Record style;
};

host::FrameDrawing create_center(const FrameArgs& args);
host::FrameDrawing create_thin_mc(const FrameArgs& args);
host::FrameDrawing create_modal(const FrameArgs& args);

/// Draws the tag in its mode, if the mode has a frame, and answers true in every case.
bool CustomStyle(host::FrameCanvas& canvas, const FrameArgs& args, std::string_view mode);

}  // namespace tovimar::lumiko::kx_caldra_window
