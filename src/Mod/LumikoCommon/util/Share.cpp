/*
 * Sends a share to the phone's app and replaces the record that its replies reach. The new record
 * is in place before the call goes out, so an early reply finds the right handlers.
 */
#include "Mod/LumikoCommon/util/Share.h"

#include <array>

#include "host/core/Filters.h"

namespace tovimar::lumiko_common {
namespace {

using Method = std::pair<std::string_view, std::string_view>;

constexpr std::array<Method, 3> kKinds = {{
    {"text", "(Ljava/lang/String;)V"},
    {"url", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
    {"image", "(Ljava/lang/String;Ljava/lang/String;)V"},
}};

}  // namespace

void Share::fire(std::string_view shareType, Value options, Value callbacks) {
  // The caller's record, with one share counted after its own result handler.
  Value wrapped = callbacks.IsRecord() ? callbacks : Value(Record());
  // Read before "onResult" is set below, so the new handler calls the caller's function and never
  // itself.
  const Value own = callbacks["onResult"];
  wrapped.Set("onResult", MakeFunction([own](Args arguments) {
                if (own.IsFunction()) CallBack(own, arguments[0].TextOr());
                host::ApplyFilters("TaskSystemList", {Record{{"type", "share"}}});
              }));
  Replace(std::move(wrapped));

  if (shareType == "text" && !options.IsRecord()) options = Record{{"text", options}};
  const auto kind = std::ranges::find(kKinds, shareType, &Method::first);
  // By now the callbacks are replaced, even for an unlisted type.
  Send(kind == kKinds.end() ? std::nullopt : std::optional(*kind), std::move(options));
}

}  // namespace tovimar::lumiko_common
