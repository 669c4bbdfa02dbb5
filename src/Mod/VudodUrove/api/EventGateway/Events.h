#pragma once

#include "Mod/VudodUrove/api/BaseApi.h"

namespace tovimar::vudod::EventGatewayEventsApi {

void Send(std::string_view category, std::string_view action, Record data, ReplyCallback done = {});
/// Each event has a `category` and an `action`; `data` and `extra` hold for all of them.
void Bulk(List events, Record data, Record extra, ReplyCallback done = {});

}  // namespace tovimar::vudod::EventGatewayEventsApi
