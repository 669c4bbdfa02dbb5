#pragma once

#include <string_view>

#include "Mod/LumikoCommon/util/Bridge.h"

namespace tovimar::lumiko_common {

/// The phone's video chat for the live classroom: one of 15 named operations of the app's video
/// class. Replies ("onJoinChannelSuccess", "onAudioVolumeIndication_{...}", ...) reach the record
/// of the latest call. `Use<Agora>()`.
class Agora : public Bridge {
 public:
  static constexpr char kJavaClass[] = "plugin.agora.AgoraVideo";
  static constexpr char kObjcClass[] = "AgoraVideo";
  static constexpr char kModule[] = "(gl)Mod/LumikoCommon/util/Agora";

  Agora() : Bridge({kJavaClass, kObjcClass, kModule}) {}

  /// An operation without parameters is sent an empty record whatever `options` holds; one that
  /// the table lacks sends nothing. On android callers give x and y, width and height, and token
  /// and uid exchanged, as the app takes them in order; the fields are sent by name, put back.
  void videoChat(std::string_view agoraType, Value options, Value callbacks);
};

}  // namespace tovimar::lumiko_common
