#include "Mod/DivivurOravEroruvAra/App/Client/AppEntityOtherPlayer.h"

#include "Mod/DivivurOravEroruvAra/UI/Page.h"

namespace tovimar::ruz {

bool AppEntityOtherPlayer::OnClick(gui::MouseButton) {
  ui::Page::ShowUserInfoPage(Record{{"username", GetUserName()}, {"mainasset", GetMainAssetPath()}});
  return true;
}

}  // namespace tovimar::ruz
