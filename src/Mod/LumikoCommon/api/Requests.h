#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "Mod/LumikoCommon/api/ApiService.h"
#include "engine/runtime/State.h"

// What the three groups of service calls share.

namespace tovimar::lumiko_common::ApiService::detail {

/// The fields that have a value; absent members are left out of the JSON.
Record Body(std::initializer_list<std::pair<std::string_view, Value>> fields);
/// A number, or a text that reads as one; nil otherwise.
Value Number(const Value& value);
/// Written, then percent-encoded, for a path segment or a query value.
std::string Encoded(const Value& value);

Response Wait(RequestConfig config);
Outcome Either(RequestConfig config, bool sync);
/// Sends without blocking and calls back after a 2xx answer only.
void WhenAnswered(RequestConfig config, Callback callback);
/// The player's place in world coordinates, {x, y, z}; nil without a player.
Value PlayerPosition();
void CountTask(const Record& event);

}  // namespace tovimar::lumiko_common::ApiService::detail
