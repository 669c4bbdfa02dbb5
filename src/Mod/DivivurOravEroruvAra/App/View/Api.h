#pragma once

#include "Mod/DivivurOravEroruvAra/App/View/View.h"

namespace tovimar::ruz::view {

/// A window with one button, for a developer who tries out a request: `Use<Api>().Show()`.
class Api : public View {
 public:
  void Show();

 protected:
  /// What the button does.
  virtual void Test() {}
  void OnCreate() override;
};

}  // namespace tovimar::ruz::view
