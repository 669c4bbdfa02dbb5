#pragma once

namespace tovimar::ruz::ui {

/// The editors, the choices and the select; a step of BindElements.
void DescribeControls();

}  // namespace tovimar::ruz::ui
