#pragma once

#include "engine/gui/Color.h"

/// The look of what the engine draws by itself, missing pictures and the text that an input method
/// composes; the page renderer's controls share it.
namespace tovimar::gui::theme {

inline constexpr Color kBackdrop = Color::Rgb(0x1f2937);
inline constexpr Color kSurface = Color::Rgb(0xe8edf4);
inline constexpr Color kOutline = Color::Rgb(0xc3ccd9);
inline constexpr Color kText = Color::Rgb(0x1f2937);
inline constexpr Color kMutedText = Color::Rgb(0x8a94a3);
inline constexpr Color kAccent = Color::Rgb(0x2f6fed);
inline constexpr double kCornerRadius = 6;

}  // namespace tovimar::gui::theme
