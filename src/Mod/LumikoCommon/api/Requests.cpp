/*
 * Turns loosely typed values into request parts and sends them through BaseRequest. Encoded
 * prepares text for addresses, while Number and Body prepare JSON fields. Wait, Either and
 * WhenAnswered differ in how the answer reaches the caller: as a return value, as a choice by
 * flag, or through a callback.
 */
#include "Mod/LumikoCommon/api/Requests.h"

#include "engine/data/Url.h"
#include "engine/runtime/State.h"
#include "host/core/Filters.h"
#include "host/entities/EntityManager.h"

namespace tovimar::lumiko_common::ApiService {

std::string Written(const Value& value) {
  // Fourteen significant digits without trailing zeros: 12.0 is written 12, but a whole number of
  // 15 digits turns to exponent form.
  if (const auto number = value.AsNumber()) return fmt::format("{:.14g}", *number);
  if (const std::string* text = value.AsString()) return *text;
  return "";
}

namespace detail {

Record Body(std::initializer_list<std::pair<std::string_view, Value>> fields) {
  Record body;
  for (const auto& [name, value] : fields) {
    // Nil is the one value dropped; 0, false and "" are sent.
    if (!value.IsNil()) body.Set(name, value);
  }
  return body;
}

Value Number(const Value& value) {
  // The whole reading comes first, so the text "8" goes out as the integer 8.
  if (const auto whole = value.ToInteger()) return *whole;
  if (const auto number = value.ToNumber()) return *number;
  return {};
}

std::string Encoded(const Value& value) { return url::Encode(Written(value)); }

Response Wait(RequestConfig config) {
  return Use<api::BaseRequest>().RequestAndWait(std::move(config));
}

Outcome Either(RequestConfig config, bool sync) {
  if (sync) return Wait(std::move(config));
  return Use<api::BaseRequest>().Request(std::move(config));
}

void WhenAnswered(RequestConfig config, Callback callback) {
  Use<api::BaseRequest>()
      .Request(std::move(config))
      .Done([callback = std::move(callback)](const Response& answer) {
        if (callback) callback(answer);
      });
}

Value PlayerPosition() {
  const auto& player = Use<host::EntityManager>().GetPlayer();
  // Body then leaves the position out, and the rest of the record is still sent.
  if (!player) return {};
  const auto place = player->GetPosition();
  return Record{{"x", place.x}, {"y", place.y}, {"z", place.z}};
}

void CountTask(const Record& event) { host::ApplyFilters("TaskSystemList", {event}); }

}  // namespace detail
}  // namespace tovimar::lumiko_common::ApiService
