#pragma once

#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The question before the application ends, in place of the host's: `Use<ExitPage>()`. Its
/// confirmation answers the host's record; its cancel only says that the exit is off.
class ExitPage {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/Areas/ExitPage.html";

  static void Init(Lifetime& owner);
  /// `dialog` is the host's record with the `callback` that ends the application.
  void ShowPage(const Value& dialog);
};

}  // namespace tovimar::lumiko
