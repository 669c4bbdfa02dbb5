#pragma once

#include <string_view>

#include "Mod/LumikoCommon/util/Bridge.h"

namespace tovimar::lumiko_common {

/// The phone's social sharing: a text, a link or an image, through the app's share class. Its
/// replies ("onStart", "onResult", "onError", "onCancel", with JSON naming the platform) reach
/// the record of the latest share; each "onResult" also counts one share task. `Use<Share>()`.
class Share : public Bridge {
 public:
  static constexpr char kJavaClass[] = "plugin/UMeng/UMengShare";
  static constexpr char kObjcClass[] = "UMengShare";
  static constexpr char kModule[] = "(gl)Mod/LumikoCommon/util/Share";

  Share() : Bridge({kJavaClass, kObjcClass, kModule}) {}

  /// `shareType` "text" (a text or {text}), "url" ({url, title, des, thumb}) or "image"
  /// ({image, title}); another type sends nothing.
  void fire(std::string_view shareType, Value options, Value callbacks);
};

}  // namespace tovimar::lumiko_common
