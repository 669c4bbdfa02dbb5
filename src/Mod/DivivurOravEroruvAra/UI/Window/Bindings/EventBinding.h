#pragma once

namespace tovimar::ruz::ui {

/// The part of BindElements that describes mouse and key events.
void DescribeEvents();

}  // namespace tovimar::ruz::ui
