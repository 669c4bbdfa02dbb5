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

  /// The main window's title for a world's: the product's name ("GameName"), the world's title
  /// and the suffix, as a mod may then reset it ("WorldName.ResetWindowTitle").
  static std::string Compose(const std::string& worldTitle);

  Signal<> changed;

 private:
  std::string suffix_;
};

}  // namespace tovimar::host
