/*
 * Lets the player pick a keyboard setting and a camera view on one page. A pick sets `isShow` or
 * `isTpsShow` and calls ShowPage, which closes the page and opens it again with the new values.
 * Only Confirm saves the keyboard setting and changes the camera.
 */
#include "Mod/Lumiko/cellar/Areas/ChooseOperationMode.h"

#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "host/core/Filters.h"
#include "host/core/LocalData.h"
#include "host/view/CameraController.h"

namespace tovimar::lumiko {
namespace {

constexpr char kDirectionKeyboard[] = "isDirectionKeyboard";

}  // namespace

ChooseOperationMode::ChooseOperationMode()
    : isShow(Use<host::LocalData>().LoadLocalData(kDirectionKeyboard, false) == Value(true)) {}

void ChooseOperationMode::ShowPage() {
  // An open page means a redraw after a pick, so the camera is read only on a fresh opening;
  // reading it again would undo an unconfirmed pick.
  if (page_.GetPage()) {
    page_.CloseWindow();
    page_ = {};
  } else {
    isTpsShow = Use<host::CameraController>().maxObjectDistance > kFirstPerson;
  }
  Open();
}

void ChooseOperationMode::Open() {
  ShowRecord record = ShowRecord::FullCanvas(kPage, 1001, "ChooseOperationMode");
  // Esc leaves without a choice, instead of opening the menu behind the page.
  record.enableEscKey = true;
  page_ = AdaptWindow::QuickWindow(record);
  const auto page = page_.GetPage();
  if (!page) return;
  page->SetValues({{"isShow", isShow}, {"isTpsShow", isTpsShow}});
  page->On("mode", [this](Args arguments) {
    // An argument that is no integer becomes -1, which changes neither flag and only redraws the
    // page.
    ChangeOperationMode(static_cast<int>(arguments[0].ToInteger().value_or(-1)));
  });
  page->On("camera", [this](Args arguments) {
    ChangeCameraMode(static_cast<int>(arguments[0].ToInteger().value_or(-1)));
  });
  page->On("confirm_mode", [this] { Confirm(); });
}

void ChooseOperationMode::ChangeOperationMode(int type) {
  if (type == 0 || type == 1) isShow = type == 1;
  ShowPage();
}

void ChooseOperationMode::ChangeCameraMode(int type) {
  if (type == 0 || type == 1) isTpsShow = type == 1;
  ShowPage();
}

void ChooseOperationMode::Confirm() {
  page_.CloseWindow();
  page_ = {};
  Use<host::LocalData>().SaveLocalData(kDirectionKeyboard, isShow);
  if (Use<host::Filters>().HasFilter("TouchMiniKeyboard")) {
    const Value touch = host::ApplyFilters("TouchMiniKeyboard");
    // The filter's answer may lack this function, so it is checked before the call.
    if (touch["CheckShow"].IsFunction()) touch["CheckShow"].Call({true});
  }
  // The argument is the reverse of the flag: with `isTpsShow` true it passes false.
  CommonFunc::ChangeCamera(!isTpsShow);
}

}  // namespace tovimar::lumiko
