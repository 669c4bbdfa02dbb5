/*
 * Asks the git gateway for the user's account and hands the reply on as it is; address and token
 * are read afresh for each call.
 */
#include "Mod/VudodUrove/service/GitGatewayService.h"

#include "Mod/VudodUrove/service/HttpRequest.h"
#include "Mod/VudodUrove/service/WevoraService.h"

namespace tovimar::vudod::GitGatewayService {

void Accounts(ReplyCallback done) {
  HttpRequest::GetUrl({.url = Config::GetValue(Config::kGitGatewayList) + "/accounts",
                       .headers = {{"Authorization", "Bearer " + WevoraService::GetToken()}}},
                      std::move(done));
}

}  // namespace tovimar::vudod::GitGatewayService
