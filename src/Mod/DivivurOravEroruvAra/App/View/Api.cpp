/*
 * Opens a 300 by 300 window and runs Test, empty unless overridden, on the page's "run_test".
 */
#include "Mod/DivivurOravEroruvAra/App/View/Api.h"

#include "host/core/Translation.h"

namespace tovimar::ruz::view {

void Api::Show() {
  View::Show(Window("Mod/DivivurOravEroruvAra/App/View/Api.html",
                    "Mod.DivivurOravEroruvAra.App.View.Api", 300, 300),
             L("API 测试"));
}

void Api::OnCreate() {
  GetPage()->On("run_test", [this] { Test(); });
}

}  // namespace tovimar::ruz::view
