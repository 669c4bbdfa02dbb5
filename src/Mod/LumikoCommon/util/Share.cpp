#include "Mod/LumikoCommon/util/Share.h"

#include <array>

#include "Mod/Lumiko/util/NativeBridge.h"
#include "engine/runtime/State.h"
#include "host/core/Filters.h"

namespace tovimar::lumiko_common {
namespace {

struct ShareKind {
  std::string_view type;
  std::string_view descriptor;
};

constexpr std::array kKinds = {
    ShareKind{"text", "(Ljava/lang/String;)V"},
    ShareKind{"url", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
    ShareKind{"image", "(Ljava/lang/String;Ljava/lang/String;)V"},
};

}  // namespace

void Share::fire(std::string_view shareType, Value options, Value callbacks) {
  // The caller's record, with one share counted after its own result handler.
  Value wrapped = callbacks.IsRecord() ? callbacks : Value(Record());
  const Value own = callbacks["onResult"];
  wrapped.Set("onResult", MakeFunction([own](Args arguments) {
                if (own.IsFunction()) CallBack(own, arguments[0].TextOr());
                host::ApplyFilters("TaskSystemList", {Record{{"type", "share"}}});
              }));
  replies_.Replace(std::move(wrapped));

  const auto platform = NativePlatform();
  if (!platform) return;
  if (shareType == "text" && !options.IsRecord()) options = Record{{"text", options}};
  const auto kind = std::ranges::find(kKinds, shareType, &ShareKind::type);
  auto& bridge = Use<lumiko::NativeBridge>();
  const auto receive = [this](std::string_view message) { OnMessage(message); };
  if (*platform == "android") {
    bridge.LoadJava();
    bridge.Register(kJavaClass, kModule, receive);
    if (kind == kKinds.end()) return;
    bridge.CallJavaStaticMethod(kJavaClass, kind->type, kind->descriptor, std::move(options));
    return;
  }
  bridge.Attach(kObjcClass, kModule, receive);
  if (kind == kKinds.end()) return;
  bridge.CallObjectiveC(kObjcClass, kind->type, std::move(options));
}

void Share::OnMessage(std::string_view message) {
  // A copy, so that a callback may share again.
  const BridgeReplies replies = replies_;
  replies.Dispatch(message);
}

}  // namespace tovimar::lumiko_common
