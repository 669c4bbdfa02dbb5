#include "Mod/VudodUrove/api/EventGateway/Events.h"

namespace tovimar::vudod::EventGatewayEventsApi {

void Send(std::string_view category, std::string_view action, Record data, ReplyCallback done) {
  kEventGatewayBaseApi.Post(
      {.path = "/events/send",
       .params = {{"category", category}, {"action", action}, {"data", std::move(data)}}},
      std::move(done));
}

void Bulk(List events, Record data, Record extra, ReplyCallback done) {
  kEventGatewayBaseApi.Post({.path = "/events/bulk",
                             .params = {{"events", std::move(events)},
                                        {"data", std::move(data)},
                                        {"extra", std::move(extra)}}},
                            std::move(done));
}

}  // namespace tovimar::vudod::EventGatewayEventsApi
