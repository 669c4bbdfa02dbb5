/*
 * Opens the user page for a clicked player, whichever button was used, from its name and main
 * asset.
 */
#include "Mod/DivivurOravEroruvAra/App/Client/AppEntityOtherPlayer.h"

#include "Mod/DivivurOravEroruvAra/App/ui/page.h"

namespace tovimar::ruz {

bool AppEntityOtherPlayer::OnClick(gui::MouseButton) {
  page::ShowUserInfoPage(Record{{"username", GetUserName()}, {"mainasset", GetMainAssetPath()}});
  return true;
}

}  // namespace tovimar::ruz
