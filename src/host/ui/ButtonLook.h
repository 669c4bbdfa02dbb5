#pragma once

#include <string>

#include "engine/core/Signal.h"

namespace tovimar::host {

/// The background colour that buttons have, in their normal and in their highlighted state,
/// unless their page gives one: `Use<ButtonLook>()`. Empty keeps the theme's. Pages opened after a
/// change are drawn with it.
class ButtonLook {
 public:
  void SetDefaultBackground(std::string normal, std::string highlighted);
  const std::string& Normal() const { return normal_; }
  const std::string& Highlighted() const { return highlighted_; }

  Signal<> changed;

 private:
  std::string normal_;
  std::string highlighted_;
};

}  // namespace tovimar::host
