#pragma once

#include <string_view>

#include "Mod/LumikoCommon/util/Bridge.h"

namespace tovimar::lumiko_common {

/// The phone's video chat for the live classroom: one of 15 named operations of the app's video
/// class. Replies ("onJoinChannelSuccess", "onAudioVolumeIndication_{...}", ...) reach the record
/// of the latest call. Elsewhere than on a phone nothing is sent. `Use<Agora>()`.
class Agora {
 public:
  static constexpr char kJavaClass[] = "plugin.agora.AgoraVideo";
  static constexpr char kObjcClass[] = "AgoraVideo";
  static constexpr char kModule[] = "(gl)Mod/LumikoCommon/util/Agora";

  /// An operation without parameters is sent an empty record whatever `options` holds; one that
  /// the table lacks sends nothing.
  void videoChat(std::string_view agoraType, Value options, Value callbacks);

 private:
  void OnMessage(std::string_view message);

  BridgeReplies replies_;
};

}  // namespace tovimar::lumiko_common
