#pragma once

#include <memory>
#include <string>

#include "Mod/DivivurOravEroruvAra/App/View/View.h"

namespace tovimar::host {
class EntityPlayer;
}

namespace tovimar::ruz::ui {
class Vue;
}

namespace tovimar::ruz::view {

/// What the platform knows of a user: `Use<view::UserInfo>()`.
class UserInfo : public View {
 public:
  /// Opens the user page for a player, by default the local one.
  static std::shared_ptr<ui::Vue> Show(const host::EntityPlayer* entityPlayer = nullptr);

  /// Fills the fields below. Blocks for three requests, and stops at the first that fails.
  bool LoadUserInfo(const std::string& username);

  Value UserDetail;
  Value ProjectList;
  bool isFollow = false;
};

}  // namespace tovimar::ruz::view
