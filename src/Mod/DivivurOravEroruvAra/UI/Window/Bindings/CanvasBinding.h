#pragma once

namespace tovimar::ruz::ui {

/// A step of BindElements.
void DescribeCanvas3D();

}  // namespace tovimar::ruz::ui
