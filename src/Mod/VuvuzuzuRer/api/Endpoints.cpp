/*
 * Sends the explorer's requests through two gateways: project queries hand over their answer only
 * on success, while favorites and tags pass the whole reply on, so their callers must check it.
 */
#include "Mod/VuvuzuzuRer/api/Endpoints.h"

#include "Mod/VudodUrove/api/BaseApi.h"

namespace tovimar::explorer {

using vudod::kWevoraBaseApi;

void EsProjectsApi::Projects(Record query, Callback<const Value&> done) {
  vudod::kEsBaseApi.Get({.path = "/projects", .params = std::move(query)},
                        vudod::OnSuccess(std::move(done)));
}

void WevoraProjectsApi::Favorite(int xPage, int xPerPage, ReplyCallback done) {
  kWevoraBaseApi.Get(
      {.path = "/projects/favorite", .params = {{"x-per-page", xPerPage}, {"x-page", xPage}}},
      std::move(done));
}

void WevoraSystemTagApi::Search(ReplyCallback done) {
  kWevoraBaseApi.Post({.path = "/systemTags/search?classify=1&x-order=extra.sn-asc"},
                      std::move(done));
}

}  // namespace tovimar::explorer
