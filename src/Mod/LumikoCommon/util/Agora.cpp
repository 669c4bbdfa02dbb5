#include "Mod/LumikoCommon/util/Agora.h"

#include <array>

#include "Mod/Lumiko/util/NativeBridge.h"
#include "engine/runtime/State.h"

namespace tovimar::lumiko_common {
namespace {

constexpr std::string_view kNone = "()V";
constexpr std::string_view kOne = "(Ljava/lang/String;)V";
constexpr std::string_view kFour =
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

struct Operation {
  std::string_view name;
  std::string_view descriptor;
};

constexpr std::array kOperations = {
    Operation{"videoWindowCoordinates", kFour}, Operation{"initializeAgoraEngine", kOne},
    Operation{"joinVideoChat", kFour},          Operation{"leaveVideoChat", kNone},
    Operation{"destroyAgoraEngine", kNone},     Operation{"adjustSignalVolume", kOne},
    Operation{"openSpeakerphone", kNone},       Operation{"cancelSpeakerphone", kNone},
    Operation{"openMuteAudio", kNone},          Operation{"cancelMuteAudio", kNone},
    Operation{"onSwitchCamera", kNone},         Operation{"enableVideoChat", kNone},
    Operation{"disableVideoChat", kNone},       Operation{"showEasyFloat", kNone},
    Operation{"hideEasyFloat", kNone},
};

}  // namespace

void Agora::videoChat(std::string_view agoraType, Value options, Value callbacks) {
  replies_.Replace(std::move(callbacks));
  const auto platform = NativePlatform();
  if (!platform) return;
  const auto operation = std::ranges::find(kOperations, agoraType, &Operation::name);
  if (operation != kOperations.end() && operation->descriptor == kNone) options = Record();
  auto& bridge = Use<lumiko::NativeBridge>();
  const auto receive = [this](std::string_view message) { OnMessage(message); };
  if (*platform == "android") {
    bridge.LoadJava();
    bridge.Register(kJavaClass, kModule, receive);
    if (operation == kOperations.end()) return;
    bridge.CallJavaStaticMethod(kJavaClass, operation->name, operation->descriptor,
                                std::move(options));
    return;
  }
  bridge.Attach(kObjcClass, kModule, receive);
  if (operation == kOperations.end()) return;
  bridge.CallObjectiveC(kObjcClass, operation->name, std::move(options));
}

void Agora::OnMessage(std::string_view message) {
  const BridgeReplies replies = replies_;
  replies.Dispatch(message);
}

}  // namespace tovimar::lumiko_common
