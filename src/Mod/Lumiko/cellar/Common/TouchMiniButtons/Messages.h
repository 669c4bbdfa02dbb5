#pragma once

#include <array>

#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// Two sample rows of a chat dialog, in the fields of a dialog row: `Use<DialogMessages>()`.
struct DialogMessages {
  struct Row {
    int speakerIsMe;
    const char* dialog;
    const char* avatar;
    const char* nickname;
  };

  static constexpr std::array<Row, 2> messages{{
      {0, "你好啊", "lumiko/image/textures/tmp_icon.jpg", "54"},
      {1, "你谁？", "lumiko/image/textures/userinfo/wanjiatouxiang.png", "67"},
  }};

  /// The rows as a page or a script reads them.
  static List Rows();
  /// Published under the table's path, "Mod.Lumiko.Common.MainUIButtons.DialogMessages", for as
  /// long as `owner` lives.
  static void Register(Lifetime& owner);
};

}  // namespace tovimar::lumiko
