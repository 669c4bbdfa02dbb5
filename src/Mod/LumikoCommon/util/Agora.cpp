#include "Mod/LumikoCommon/util/Agora.h"

#include <array>

#include "engine/runtime/Environment.h"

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

/// The fields that callers exchange on android, where the app takes the values in the order of the
/// record; the app here takes them by name, so the exchange is undone.
constexpr std::array<std::array<std::string_view, 3>, 3> kExchangedOnAndroid = {{
    {"videoWindowCoordinates", "x", "y"},
    {"videoWindowCoordinates", "width", "height"},
    {"joinVideoChat", "token", "uid"},
}};

void UndoExchange(std::string_view operation, Value& options) {
  for (const auto& [name, first, second] : kExchangedOnAndroid) {
    if (name != operation || !options.IsRecord()) continue;
    const Value one = options[first];
    const Value other = options[second];
    options.Set(first, other);
    options.Set(second, one);
  }
}

}  // namespace

void Agora::videoChat(std::string_view agoraType, Value options, Value callbacks) {
  Replace(std::move(callbacks));
  const auto operation = std::ranges::find(kOperations, agoraType, &Method::first);
  if (operation == kOperations.end()) return Send(std::nullopt, {});
  if (operation->second == kNone) options = Record();
  if (GetEnvironment().platform == "android") UndoExchange(agoraType, options);
  Send(*operation, std::move(options));
}

}  // namespace tovimar::lumiko_common
