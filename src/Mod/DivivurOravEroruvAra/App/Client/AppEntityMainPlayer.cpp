/*
 * Follows the filter "ruz" from construction on, and stores and shows the user info that an
 * "UpdateUserInfo" brings.
 */
#include "Mod/DivivurOravEroruvAra/App/Client/AppEntityMainPlayer.h"

#include "host/core/Filters.h"

namespace tovimar::ruz {

AppEntityMainPlayer::AppEntityMainPlayer()
    : messages_(Use<host::Filters>().AddFilter(
          "ruz", [this](Args arguments) { return OnMessage(arguments[0]); })) {}

Value AppEntityMainPlayer::OnMessage(const Value& message) {
  if (IsAttached() && message["action"] == "UpdateUserInfo") {
    // This way past the helper makes no comparison, so the redraw has to be asked for.
    SetSuperPlayerInfo({{"userinfo", message["userinfo"]}});
    helper_.SetHeadOnDisplay();
  }
  return message;
}

}  // namespace tovimar::ruz
