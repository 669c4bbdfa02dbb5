#pragma once

#include <string>

#include "engine/core/Signal.h"

namespace tovimar::host {

/// What a mod adds to the end of the main window's title: `Use<WindowTitle>()`.
class WindowTitle {
 public:
  const std::string& GetSuffix() const { return suffix_; }
  void SetSuffix(std::string suffix) {
    suffix_ = std::move(suffix);
    changed.Emit();
  }

  Signal<> changed;

 private:
  std::string suffix_;
};

}  // namespace tovimar::host
