#pragma once

#include <string_view>

#include "Mod/LumikoCommon/util/Bridge.h"

namespace tovimar::lumiko_common {

/// The phone's social sharing: a text, a link or an image, through the app's share class. Its
/// replies ("onStart", "onResult", "onError", "onCancel", with JSON naming the platform) reach
/// the record of the latest share; each "onResult" also counts one share task. Elsewhere than on
/// a phone nothing is sent and no reply comes. `Use<Share>()`.
class Share {
 public:
  static constexpr char kJavaClass[] = "plugin/UMeng/UMengShare";
  static constexpr char kObjcClass[] = "UMengShare";
  static constexpr char kModule[] = "(gl)Mod/LumikoCommon/util/Share";

  /// `shareType` "text" (a text or {text}), "url" ({url, title, des, thumb}) or "image"
  /// ({image, title}); another type sends nothing.
  void fire(std::string_view shareType, Value options, Value callbacks);

 private:
  void OnMessage(std::string_view message);

  BridgeReplies replies_;
};

}  // namespace tovimar::lumiko_common
