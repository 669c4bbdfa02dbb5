#pragma once

#include "Mod/Lumiko/util/axios/core/Axios.h"

namespace tovimar::lumiko_common::api {

// Offered here to this module's callers. NOLINTBEGIN(misc-unused-using-decls)
using lumiko::axios::Promise;
using lumiko::axios::Rejection;
using lumiko::axios::RequestConfig;
using lumiko::axios::Response;
// NOLINTEND(misc-unused-using-decls)

/// The companion's own request object, `Use<BaseRequest>()`: the education client's request core
/// on the game API of this mod's environment. Every request carries "Accept: application/json",
/// the client's User-Agent and, unless the caller gave one and only to the service's own hosts,
/// the signed-in user's token (host::UserRecord::lumikoToken). It shares no state with the
/// education client's instance.
class BaseRequest : public lumiko::axios::Axios {
 public:
  BaseRequest();
};

}  // namespace tovimar::lumiko_common::api
