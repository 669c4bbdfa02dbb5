#include "Mod/LumikoCommon/util/Agora.h"

#include <array>

namespace tovimar::lumiko_common {
namespace {

using Method = std::pair<std::string_view, std::string_view>;

constexpr std::string_view kNone = "()V";
constexpr std::string_view kOne = "(Ljava/lang/String;)V";
constexpr std::string_view kFour =
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

constexpr std::array<Method, 15> kOperations = {{
    {"videoWindowCoordinates", kFour},
    {"initializeAgoraEngine", kOne},
    {"joinVideoChat", kFour},
    {"leaveVideoChat", kNone},
    {"destroyAgoraEngine", kNone},
    {"adjustSignalVolume", kOne},
    {"openSpeakerphone", kNone},
    {"cancelSpeakerphone", kNone},
    {"openMuteAudio", kNone},
    {"cancelMuteAudio", kNone},
    {"onSwitchCamera", kNone},
    {"enableVideoChat", kNone},
    {"disableVideoChat", kNone},
    {"showEasyFloat", kNone},
    {"hideEasyFloat", kNone},
}};

}  // namespace

void Agora::videoChat(std::string_view agoraType, Value options, Value callbacks) {
  Replace(std::move(callbacks));
  const auto operation = std::ranges::find(kOperations, agoraType, &Method::first);
  if (operation == kOperations.end()) return Send(std::nullopt, {});
  if (operation->second == kNone) options = Record();
  Send(*operation, std::move(options));
}

}  // namespace tovimar::lumiko_common
