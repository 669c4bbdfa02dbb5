#pragma once

#include <array>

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
};

}  // namespace tovimar::lumiko
