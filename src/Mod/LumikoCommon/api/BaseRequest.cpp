/*
 * Sets up the companion's request object with its own server address, logging label and the
 * education client's service interceptors.
 */
#include "Mod/LumikoCommon/api/BaseRequest.h"

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/LumikoCommon/config/Config.h"

namespace tovimar::lumiko_common::api {

BaseRequest::BaseRequest() : Axios({.baseUrl = config::DefaultLumikoServer().value_or("")}) {
  LogExchanges("LumikoCommon");
  lumiko::api::UseServiceInterceptors(*this);
}

}  // namespace tovimar::lumiko_common::api
